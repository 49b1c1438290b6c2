#pragma once
// Whether a number-format pattern shows a date or time.

#include <string_view>

namespace xls {

// True when the pattern holds a date or time code (y, m, d, h or s in either case) outside
// quoted text, bracketed sections ([Red], [$-413], [h]), backslash escapes and the _x / *x
// fill codes. "General", "0.00" and "#,##0" are not; "dd-mm-yyyy" and "[h]:mm" are.
bool isDateTimePattern(std::string_view pattern);

// The built-in format numbers read as year and month: 14-17, 22, 27-36, 50-58.
bool isBuiltInDateFormat(unsigned formatNumber);

}  // namespace xls
