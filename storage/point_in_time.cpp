/*
 * Reads and writes RFC 3339 times by fixed character positions. parseRfc3339 checks each date and
 * time field in turn at its offset. It then reads an optional fraction and the offset from a
 * moving position, and requires the text to end there. formatRfc3339 writes the fields back
 * zero-padded. Every error quotes the whole text and names the first field that failed.
 */
#include "storage/point_in_time.h"

#include <fmt/format.h>

namespace storage {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads exactly `count` digits at text[pos]; -1 when they are not all digits.
int readNumber(std::string_view text, size_t pos, size_t count) {
    // Running past the end also yields -1, so a short text fails on the field being read.
    if (pos + count > text.size()) return -1;
    int value = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        if (!isDigit(text[i])) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && isLeapYear(year)) return 29;
    // Only called after month has been checked to lie in 1..12, which keeps the index in range.
    return kDays[month - 1];
}

common::Error badTime(std::string_view text, std::string_view why) {
    return common::Error{fmt::format("parsing time \"{}\" as RFC 3339: {}", text, why)};
}

bool expect(std::string_view text, size_t pos, char c) {
    return pos < text.size() && text[pos] == c;
}

}  // namespace

common::Result<PointInTime> parseRfc3339(std::string_view text) {
    PointInTime t;
    t.year = readNumber(text, 0, 4);
    if (t.year < 0 || !expect(text, 4, '-')) return badTime(text, "bad year");
    t.month = readNumber(text, 5, 2);
    if (t.month < 1 || t.month > 12 || !expect(text, 7, '-')) return badTime(text, "bad month");
    t.day = readNumber(text, 8, 2);
    // Checked against the actual month, so 2023-02-29 fails and 2024-02-29 passes.
    if (t.day < 1 || t.day > daysInMonth(t.year, t.month)) return badTime(text, "day out of range");
    if (!expect(text, 10, 'T')) return badTime(text, "missing T");
    t.hour = readNumber(text, 11, 2);
    if (t.hour < 0 || t.hour > 23 || !expect(text, 13, ':')) return badTime(text, "bad hour");
    t.minute = readNumber(text, 14, 2);
    if (t.minute < 0 || t.minute > 59 || !expect(text, 16, ':')) return badTime(text, "bad minute");
    t.second = readNumber(text, 17, 2);
    // A leap second written as 60 is rejected.
    if (t.second < 0 || t.second > 59) return badTime(text, "bad second");

    size_t pos = 19;
    if (expect(text, pos, '.')) {
        ++pos;
        size_t digits = 0;
        uint32_t nanos = 0;
        while (pos < text.size() && isDigit(text[pos])) {
            // Digits after the ninth are consumed but not added, so ".1234567891" gives 123456789.
            if (digits < 9) {
                nanos = nanos * 10 + static_cast<uint32_t>(text[pos] - '0');
                ++digits;
            }
            ++pos;
        }
        if (digits == 0) return badTime(text, "bad fraction");
        // Scales a short fraction up to nanoseconds: ".5" reads as 5 and becomes 500000000.
        for (size_t i = digits; i < 9; ++i) nanos *= 10;
        t.nanosecond = nanos;
    }

    if (expect(text, pos, 'Z')) {
        t.offsetMinutes = 0;
        ++pos;
    } else if (expect(text, pos, '+') || expect(text, pos, '-')) {
        const int sign = text[pos] == '-' ? -1 : 1;
        int hours = readNumber(text, pos + 1, 2);
        int minutes = readNumber(text, pos + 4, 2);
        // The offset must be sign, two digits, ':' and two digits; "+0530" fails because a '3'
        // stands where the colon belongs.
        if (hours < 0 || hours > 23 || !expect(text, pos + 3, ':') || minutes < 0 || minutes > 59)
            return badTime(text, "bad offset");
        // "-05:30" gives -330.
        t.offsetMinutes = sign * (hours * 60 + minutes);
        pos += 6;
    } else {
        return badTime(text, "missing offset");
    }
    // Anything after the offset, even a space, rejects the whole text.
    if (pos != text.size()) return badTime(text, "extra text after the offset");
    return t;
}

std::string formatRfc3339(const PointInTime& t) {
    // Years below 1000 are zero-padded, so year 5 is written "0005".
    std::string out = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", t.year, t.month, t.day,
                                  t.hour, t.minute, t.second);
    if (t.nanosecond != 0) {
        std::string fraction = fmt::format("{:09}", t.nanosecond);
        while (fraction.back() == '0') fraction.pop_back();
        out += '.';
        out += fraction;
    }
    // An offset read as "+00:00" is stored as 0 and so is written back as "Z".
    if (t.offsetMinutes == 0) {
        out += 'Z';
    } else {
        // -330 becomes "-05:30".
        const int magnitude = t.offsetMinutes < 0 ? -t.offsetMinutes : t.offsetMinutes;
        out += fmt::format("{}{:02}:{:02}", t.offsetMinutes < 0 ? '-' : '+', magnitude / 60,
                           magnitude % 60);
    }
    return out;
}

}  // namespace storage
