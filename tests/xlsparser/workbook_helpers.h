#pragma once
// Opening test workbooks and reading sheets the way the code-list loader does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builders.h"
#include "xlsparser/xls/xls.h"

namespace xlstest {

using Rows = std::vector<std::vector<std::string>>;

inline std::unique_ptr<xls::WorkBook> openBytes(const std::vector<uint8_t>& cfb) {
    auto wb = xls::OpenReader(std::make_unique<ole2::MemorySource>(cfb), "utf-16");
    EXPECT_TRUE(wb.ok()) << (wb.ok() ? "" : wb.error().text);
    return wb.ok() ? std::move(wb.value()) : nullptr;
}

inline std::unique_ptr<xls::WorkBook> openStream(const std::vector<uint8_t>& stream,
                                                 const std::u16string& name = u"Workbook") {
    return openBytes(buildCfb({{name, stream}}));
}

// Rows 0, 1, ... until the first missing one; columns 0 ... LastCol - 1.
inline Rows loaderRows(xls::WorkSheet* sheet) {
    Rows out;
    if (sheet == nullptr) return out;
    for (int r = 0; r <= 65535; ++r) {
        xls::Row* row = sheet->Row(r);
        if (row == nullptr) break;
        std::vector<std::string> cells;
        for (int c = 0; c < row->LastCol(); ++c) cells.push_back(row->Col(c));
        out.push_back(std::move(cells));
    }
    return out;
}

// Column texts 0 ... n - 1 of row r, whatever the row's LastCol says.
inline std::vector<std::string> columns(xls::WorkSheet* sheet, int r, int n) {
    std::vector<std::string> out;
    xls::Row* row = sheet != nullptr ? sheet->Row(r) : nullptr;
    if (row == nullptr) return out;
    for (int c = 0; c < n; ++c) out.push_back(row->Col(c));
    return out;
}

// A one-sheet BIFF8 workbook with the given globals and sheet records, first sheet parsed.
struct OneSheet {
    std::unique_ptr<xls::WorkBook> wb;
    xls::WorkSheet* sheet = nullptr;

    OneSheet(const std::vector<Bytes>& globals, const std::vector<Bytes>& records,
             uint16_t version = 0x0600, bool eof = true) {
        wb = openStream(workbookStream(globals, {{"Blad1", records, eof}}, version));
        if (wb) sheet = wb->GetSheet(0);
    }
    std::string col(int r, int c) {
        xls::Row* row = sheet != nullptr ? sheet->Row(r) : nullptr;
        return row != nullptr ? row->Col(c) : "<no row>";
    }
};

}  // namespace xlstest
