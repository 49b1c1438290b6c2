#pragma once
// Spreadsheet serial dates (days since the 1900 or 1904 base) as points in time in UTC.

#include <cstdint>
#include <optional>
#include <string>

namespace xls {

// A point in time in UTC: whole days since 1970-01-01 and nanoseconds into that day.
struct UtcTime {
    int64_t days = 0;
    int64_t nanos = 0;  // 0 ... 86,399,999,999,999

    struct Civil {
        int64_t year;
        unsigned month, day, hour, minute, second;
    };
    Civil civil() const;
};

struct CalendarDate {
    int64_t day, month, year;
};

struct TimeOfDay {
    int64_t hours, minutes, seconds, nanoseconds;
};

// Serials beyond what any calendar date can hold (or not a number) have no time.
std::optional<UtcTime> timeFromExcelTime(double serial, bool date1904);
UtcTime julianDateToGregorianTime(double p1, double p2);
CalendarDate doTheFliegelAndVanFlandernAlgorithm(int64_t julianDay);
TimeOfDay fractionOfADay(double fraction);

// 1901-01-01T12:00:00Z
std::string dateTimeText(const UtcTime& t);
// 1901.01
std::string yearMonthText(const UtcTime& t);

}  // namespace xls
