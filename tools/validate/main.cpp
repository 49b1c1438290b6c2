// sorvani-validate PROGRAM_FOLDER MESSAGE_FILE
//
// Validates one message file against the releases under PROGRAM_FOLDER/bin the way the
// program does for the "validate" page message: the program folder is set, the code lists are
// loaded as at start, and the file's Base64 text goes to the engine. The result is printed as
// the reply's JSON on standard output (status 0); a validation error goes to standard error
// (status 1).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/validation_result.h"
#include "common/base64.h"
#include "common/path.h"
#include "xslt/codelists.h"
#include "xslt/engine.h"
#include "xslt/validate.h"

namespace {

bool readWhole(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    bytes = buffer.str();
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: sorvani-validate PROGRAM_FOLDER MESSAGE_FILE\n";
        return 2;
    }
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(argv[1], error);
    if (error) {
        std::cerr << "cannot resolve " << argv[1] << ": " << error.message() << "\n";
        return 1;
    }
    std::string message;
    if (!readWhole(argv[2], message)) {
        std::cerr << "cannot read " << argv[2] << "\n";
        return 1;
    }

    xslt::init();
    // The engine keeps its folder without a trailing separator.
    xslt::SetRootDir(common::cleanPath(folder.string()));
    xslt::ReadAllCodelijsten();

    xslt::ValidationResult result = xslt::Validate(common::encodeBase64(message));
    std::fflush(stdout);
    if (result.error) {
        std::cerr << result.error->text << "\n";
        return 1;
    }
    std::cout << app::toJson(app::resultFromValidation(result)) << "\n";
    return 0;
}
