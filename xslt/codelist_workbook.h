#pragma once
// Code lists held in Excel 97-2003 workbooks.

#include <cstddef>
#include <string>

#include "xslt/codelists.h"

namespace xslt {

// The rows of the first sheet from row 0 up to the first missing row index. The header row
// (row 0) holds the texts of its columns 0 to LastCol - 1; a data row ends at its last
// non-empty text among those, since a cell past a row's end reads as the empty text. A file
// that cannot be opened as a workbook, or has no first sheet, gives an empty list; nothing is
// logged.
CodeList readWorkbookCodeList(const std::string& path);

// The same with a bound on the cells kept: a list whose cells pass it is refused whole (logged,
// empty). The bound of the one-argument form is what a sheet of this format can hold.
CodeList readWorkbookCodeList(const std::string& path, size_t maxCells);

}  // namespace xslt
