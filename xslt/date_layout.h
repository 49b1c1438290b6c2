#pragma once
// Dates written by layouts in reference-moment notation: the layout is the text that the
// moment Monday 2 January 2006, 15:04:05 takes in the wanted form. Recognised elements:
// 2006 (four-digit year), 06 (two-digit year, 69-99 in the 1900s, 00-68 in the 2000s),
// 01 (two-digit month), 1 (month in one or two digits), 02 (two-digit day), 2 (day in one or
// two digits), 15 (hour), 04 (minute), 05 (second); every other character stands for itself.
// Elements left out of a layout read as zero or, where zero is impossible, one (an omitted
// year is year 0), and every time is UTC.

#include <chrono>
#include <string_view>

#include "common/result.h"

namespace xslt {

using Moment = std::chrono::sys_seconds;

// The moment that `text` writes in `layout`; the whole text must match. The empty layout
// accepts only the empty text, as a moment before every real date.
common::Result<Moment> parseByLayout(std::string_view layout, std::string_view text);

// A message date: four-digit year, two-digit month and day joined by hyphens, a real
// calendar date and nothing around it; the start of that day in UTC.
common::Result<Moment> parseMessageDate(std::string_view text);

}  // namespace xslt
