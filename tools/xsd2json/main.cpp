// sorvani-xsd2json SCHEMA_FILE: prints the XSD-as-JSON form of one schema file, exactly as
// the pages receive it ("\"\"\n" for a file that cannot be read as XML).

#include <cstdio>
#include <string>

#include "common/log.h"
#include "xslt/xsd_to_json.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: sorvani-xsd2json SCHEMA_FILE\n", stderr);
        return 2;
    }
    common::printOut(xslt::convertXSDFile(argv[1]));
    return 0;
}
