#include "xlsparser/xls/excel_time.h"

#include <cmath>

namespace xls {

namespace {

constexpr int64_t kNanosPerDay = 86'400'000'000'000;
constexpr int64_t kDays1904 = -24107;  // 1904-01-01 from 1970-01-01
constexpr int64_t kDays1900 = -25569;  // 1899-12-30 from 1970-01-01
// Far past 9999-12-31 in either direction, yet small enough for 64-bit day arithmetic.
constexpr double kLargestSerial = 1e10;

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a proleptic Gregorian date; months and days past their range carry.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    y += floorDiv(m - 1, 12);
    m = m - 1 - 12 * floorDiv(m - 1, 12) + 1;
    y -= m <= 2;
    const int64_t era = floorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + (d - 1);
}

UtcTime normalized(int64_t days, int64_t nanos) {
    days += floorDiv(nanos, kNanosPerDay);
    nanos -= floorDiv(nanos, kNanosPerDay) * kNanosPerDay;
    return {days, nanos};
}

// The texts are built digit by digit: a code list holds tens of thousands of dates, and a
// format string parsed for each one cost more than all the other reading together.

// Writes n as at least `width` decimal digits, zeros in front, at p; returns the end.
char* putDigits(char* p, uint64_t n, size_t width) {
    char digits[20];
    size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    for (; width > count; --width) *p++ = '0';
    while (count > 0) *p++ = digits[--count];
    return p;
}

// At least four digits, "-" first for years before year 0.
char* putYear(char* p, int64_t year) {
    if (year < 0) *p++ = '-';
    return putDigits(p, year < 0 ? 0 - static_cast<uint64_t>(year) : static_cast<uint64_t>(year), 4);
}

}  // namespace

UtcTime::Civil UtcTime::civil() const {
    int64_t z = days + 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2);
    const int64_t secs = nanos / 1'000'000'000;
    return {y,
            static_cast<unsigned>(m),
            static_cast<unsigned>(d),
            static_cast<unsigned>(secs / 3600),
            static_cast<unsigned>(secs / 60 % 60),
            static_cast<unsigned>(secs % 60)};
}

std::optional<UtcTime> timeFromExcelTime(double serial, bool date1904) {
    if (!std::isfinite(serial) || std::fabs(serial) >= kLargestSerial) return std::nullopt;
    const auto whole = static_cast<int64_t>(serial);  // toward zero
    if (whole > 61) {
        const int64_t base = date1904 ? kDays1904 : kDays1900;
        const auto nanos = static_cast<int64_t>((serial - static_cast<double>(whole)) *
                                                static_cast<double>(kNanosPerDay));
        return normalized(base + whole, nanos);
    }
    return julianDateToGregorianTime(date1904 ? 2416480.5 : 2415018.5, serial);
}

UtcTime julianDateToGregorianTime(double p1, double p2) {
    const double whole1 = std::trunc(p1);
    const double whole2 = std::trunc(p2);
    double days = whole1 + whole2;
    double fraction = (p1 - whole1) + (p2 - whole2);
    // Julian days begin at noon; calendar days at midnight.
    if (fraction > -0.5 && fraction < 0.5) {
        fraction += 0.5;
    } else if (fraction >= 0.5) {
        days += 1;
        fraction -= 0.5;
    } else {
        days -= 1;
        fraction += 1.5;
    }
    const CalendarDate date = doTheFliegelAndVanFlandernAlgorithm(static_cast<int64_t>(days));
    const TimeOfDay tod = fractionOfADay(fraction);
    const int64_t nanos = ((tod.hours * 60 + tod.minutes) * 60 + tod.seconds) * 1'000'000'000 +
                          tod.nanoseconds;
    return normalized(daysFromCivil(date.year, date.month, date.day), nanos);
}

CalendarDate doTheFliegelAndVanFlandernAlgorithm(int64_t jd) {
    int64_t l = jd + 68569;
    const int64_t n = 4 * l / 146097;
    l = l - (146097 * n + 3) / 4;
    const int64_t i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    const int64_t j = 80 * l / 2447;
    const int64_t day = l - 2447 * j / 80;
    l = j / 11;
    const int64_t month = j + 2 - 12 * l;
    const int64_t year = 100 * (n - 49) + i + l;
    return {day, month, year};
}

TimeOfDay fractionOfADay(double fraction) {
    double t = fraction * static_cast<double>(kNanosPerDay);
    const double nanos = std::fmod(t, 1e9);
    t = t / 1e9;
    const double seconds = std::fmod(t, 60);
    t = t / 60;
    const double minutes = std::fmod(t, 60);
    const double hours = t / 60;
    return {static_cast<int64_t>(hours), static_cast<int64_t>(minutes),
            static_cast<int64_t>(seconds), static_cast<int64_t>(nanos)};
}

std::string dateTimeText(const UtcTime& t) {
    const auto c = t.civil();
    char text[40];  // "-" and 20 digits of year, then "-MM-DDTHH:MM:SSZ"
    char* p = putYear(text, c.year);
    *p++ = '-';
    p = putDigits(p, c.month, 2);
    *p++ = '-';
    p = putDigits(p, c.day, 2);
    *p++ = 'T';
    p = putDigits(p, c.hour, 2);
    *p++ = ':';
    p = putDigits(p, c.minute, 2);
    *p++ = ':';
    p = putDigits(p, c.second, 2);
    *p++ = 'Z';
    return std::string(text, p);
}

std::string yearMonthText(const UtcTime& t) {
    const auto c = t.civil();
    char text[24];  // "-" and 20 digits of year, then ".MM"
    char* p = putYear(text, c.year);
    *p++ = '.';
    p = putDigits(p, c.month, 2);
    return std::string(text, p);
}

}  // namespace xls
