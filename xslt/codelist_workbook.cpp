#include "xslt/codelist_workbook.h"

#include <sys/stat.h>

#include <algorithm>

#include "xlsparser/xls/xls.h"

namespace xslt {

namespace {
// Row indexes of a sheet end here.
constexpr int kLastRowIndex = 65535;
}  // namespace

CodeList readWorkbookCodeList(const std::string& path) {
    // Only regular files are opened: a pipe or a device under that name would never end.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};

    auto workbook = xls::Open(path, "utf-16");
    if (!workbook || *workbook == nullptr) return {};
    xls::WorkSheet* sheet = (*workbook)->GetSheet(0);
    if (sheet == nullptr) return {};

    CodeList rows;
    for (int r = 0; r <= kLastRowIndex; ++r) {
        const xls::Row* row = sheet->Row(r);
        if (row == nullptr) break;
        CodeListRow cells;
        int lastCol = row->LastCol();
        cells.reserve(static_cast<size_t>(std::max(lastCol, 0)));
        for (int c = 0; c < lastCol; ++c) cells.push_back(row->Col(c));
        rows.push_back(std::move(cells));
    }
    return rows;
}

}  // namespace xslt
