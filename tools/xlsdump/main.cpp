// sorvani-xlsdump WORKBOOK: the first sheet as the code-list loader reads it, as one JSON
// array of rows, each an array of cell texts.

#include <cstdio>
#include <string>

#include "common/json_writer.h"
#include "common/log.h"
#include "xlsparser/xls/xls.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: sorvani-xlsdump WORKBOOK\n", stderr);
        return 2;
    }
    auto wb = xls::Open(argv[1], "utf-16");
    if (!wb) {
        std::fprintf(stderr, "%s\n", wb.error().text.c_str());
        return 1;
    }
    if (!wb.value()) {
        std::fprintf(stderr, "%s: no workbook stream\n", argv[1]);
        return 1;
    }
    // Written as it is made, a buffer at a time: a large sheet need not stand in memory twice.
    std::string out = "[";
    auto flush = [&out] {
        std::fwrite(out.data(), 1, out.size(), stdout);
        out.clear();
    };
    if (xls::WorkSheet* sheet = wb.value()->GetSheet(0)) {
        for (int r = 0; r <= 65535; ++r) {
            xls::Row* row = sheet->Row(r);
            if (row == nullptr) break;
            out += r == 0 ? "[" : ",[";
            for (int c = 0; c < row->LastCol(); ++c) {
                if (c > 0) out += ',';
                common::appendJsonString(out, row->Col(c));
            }
            out += ']';
            if (out.size() > 60000) flush();
        }
    }
    out += "]\n";
    flush();
    return std::fflush(stdout) == 0 ? 0 : 1;
}
