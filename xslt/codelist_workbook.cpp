#include "xslt/codelist_workbook.h"

#include <sys/stat.h>

#include <algorithm>

#include "common/log.h"
#include "xlsparser/xls/xls.h"

namespace xslt {

namespace {
// Row indexes of a sheet end here.
constexpr int kLastRowIndex = 65535;

// A sheet of this file format holds at most 65,536 rows of 256 columns. Cells that claim far
// more (a hyperlink over every row and column holds 2^32 texts) come only from a damaged or
// hostile file, which is refused before it exhausts the memory.
constexpr size_t kMaxCells = size_t{65536} * 256;

// The header row whole: a column whose header text is empty is found by its last empty cell.
CodeListRow headerRow(const xls::Row& row) {
    CodeListRow cells;
    const int lastCol = std::max(row.LastCol(), 0);
    cells.reserve(static_cast<size_t>(lastCol));
    for (int c = 0; c < lastCol; ++c) cells.push_back(row.Col(c));
    return cells;
}

// A data row up to its last non-empty text. The checks read a cell past a row's end as the
// empty text, so the trailing empty cells carry nothing; writers that give every ROW record
// 256 columns would otherwise fill a long list with millions of them. The row hands out its
// texts cell by cell, so a span that claims the whole row costs nothing past its own texts.
CodeListRow dataRow(const xls::Row& row) {
    CodeListRow cells;
    row.forEachText(row.LastCol(), [&cells](int c, std::string&& text) {
        cells.resize(static_cast<size_t>(c));
        cells.push_back(std::move(text));
    });
    return cells;
}

}  // namespace

CodeList readWorkbookCodeList(const std::string& path) {
    return readWorkbookCodeList(path, kMaxCells);
}

CodeList readWorkbookCodeList(const std::string& path, size_t maxCells) {
    // Only regular files are opened: a pipe or a device under that name would never end.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};

    auto workbook = xls::Open(path, "utf-16");
    if (!workbook || *workbook == nullptr) return {};
    xls::WorkSheet* sheet = (*workbook)->GetSheet(0);
    if (sheet == nullptr) return {};

    CodeList rows;
    size_t cells = 0;
    for (int r = 0; r <= kLastRowIndex; ++r) {
        const xls::Row* row = sheet->Row(r);
        if (row == nullptr) break;
        rows.push_back(r == 0 ? headerRow(*row) : dataRow(*row));
        cells += rows.back().size();
        if (cells > maxCells) {
            common::logLine("Code list " + path + " holds more cells than a sheet can; not loaded");
            return {};
        }
    }
    return rows;
}

}  // namespace xslt
