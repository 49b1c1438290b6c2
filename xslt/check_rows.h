#pragma once
// How the constraint checks read code-list rows: columns found by header text, and a row too
// short for a column reading as the empty text (workbook rows end at their last stored cell).

#include <string>
#include <string_view>

#include "xslt/dynamic_checks.h"

namespace xslt {

inline const std::string& cellAt(const CodeListRow& row, size_t index) {
    static const std::string empty;
    return index < row.size() ? row[index] : empty;
}

// The index of the last header cell equal to `header`; 0 when none is.
inline size_t columnIndex(const CheckRows& rows, std::string_view header) {
    size_t index = 0;
    if (rows.empty()) return index;
    const CodeListRow& headerRow = *rows.front();
    for (size_t i = 0; i < headerRow.size(); ++i) {
        if (headerRow[i] == header) index = i;
    }
    return index;
}

}  // namespace xslt
