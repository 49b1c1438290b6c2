#pragma once
// The header date rules CS023 and CS064.

#include <chrono>
#include <optional>
#include <string_view>

#include "xslt/intake.h"
#include "xslt/validate.h"

namespace xslt {

// A date written year-month-day with four, two and two digits, nothing before or after, and
// a real calendar date: the start of that day in UTC.
std::optional<std::chrono::sys_days> readHeaderDate(std::string_view text);

// CS023 for declarations (codes 416, 432, 448, 450): a Begindatum after the message's own
// Dagtekening. CS064 for every other code: a Dagtekening after the current instant.
std::optional<Fout> dateNotInFuture(const Bericht& bericht);
std::optional<Fout> dateNotInFuture(const Bericht& bericht,
                                    std::chrono::system_clock::time_point now);

}  // namespace xslt
