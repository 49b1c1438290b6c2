#pragma once
// Points in time as RFC 3339 text. A point in time keeps the civil time and the offset it was
// read with, so that it is written back as it came (offset zero as "Z").

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"

namespace storage {

struct PointInTime {
    // The zero value is midnight of 1 January of the year 1, UTC.
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    uint32_t nanosecond = 0;
    int offsetMinutes = 0;  // east of UTC
    bool operator==(const PointInTime&) const = default;
};

// YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM). Fraction digits past the ninth are
// dropped. Dates are checked against the calendar.
common::Result<PointInTime> parseRfc3339(std::string_view text);

// The fraction only when it is not zero, with as many digits as needed; offset zero as "Z".
std::string formatRfc3339(const PointInTime& time);

}  // namespace storage
