// libFuzzer target: any bytes as a workbook file, every sheet, every row, every cell text.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "xlsparser/xls/xls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto wb = xls::OpenReader(std::make_unique<ole2::MemorySource>(data, size), "utf-16");
    if (!wb.ok() || !wb.value()) return 0;
    xls::WorkBook& book = *wb.value();
    size_t sink = 0;
    for (int s = 0; s < static_cast<int>(book.sheetCount()); ++s) {
        xls::WorkSheet* sheet = book.GetSheet(s);
        if (sheet == nullptr) continue;
        for (int r = 0; r <= 65535; ++r) {
            xls::Row* row = sheet->Row(r);
            if (row == nullptr) continue;
            // The loader's reading, bounded so that one wide ROW record does not make a run
            // slow; every cell's own columns are read below anyway.
            const int last = row->LastCol() < 64 ? row->LastCol() : 64;
            for (int c = 0; c < last; ++c) sink += row->Col(c).size();
            for (const auto& [first, cell] : row->cols()) {
                sink += row->Col(first).size();
                sink += row->Col(xls::LastCol(cell)).size();
            }
            // The walk over a row's texts must give what Col gives, column for column. A
            // hyperlink over every row and column holds billions of texts, hence the bounds.
            if (r < 256) {
                constexpr int kWalked = 1024;
                int expected = 0;  // the next column the walk may give
                row->forEachText(kWalked, [&](int c, std::string&& text) {
                    if (c < expected || c >= kWalked || text.empty() || row->Col(c) != text) {
                        __builtin_trap();
                    }
                    for (; expected < c; ++expected) {
                        if (!row->Col(expected).empty()) __builtin_trap();
                    }
                    expected = c + 1;
                    sink += text.size();
                });
                for (; expected < kWalked; ++expected) {
                    if (!row->Col(expected).empty()) __builtin_trap();
                }
            }
        }
    }
    return sink == static_cast<size_t>(-1) ? 1 : 0;
}
