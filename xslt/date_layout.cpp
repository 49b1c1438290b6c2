/*
 * Reads dates by reference-moment layouts. parseByLayout cuts the layout into tokens with
 * nextToken. For each token it consumes the matching part of the text through takeNumber or
 * takeDigits, checks its range, and stores it in one of the year-to-second fields, which start at
 * their defaults. Leftover text fails. The fields are then combined through std::chrono into a UTC
 * moment, which rejects impossible calendar dates. parseMessageDate is parseByLayout with a fixed
 * layout.
 */
#include "xslt/date_layout.h"

#include <fmt/format.h>

namespace xslt {
namespace {

enum class Element {
    literal,
    longYear,    // 2006
    shortYear,   // 06
    zeroMonth,   // 01
    month,       // 1
    zeroDay,     // 02
    day,         // 2
    hour,        // 15
    zeroMinute,  // 04
    zeroSecond,  // 05
};

struct Token {
    Element element;
    size_t length;  // in the layout
};

Token nextToken(std::string_view layout) {
    auto startsWith = [&](std::string_view prefix) { return layout.starts_with(prefix); };
    // The caller's loop makes sure the layout is never empty here. Longer elements are tried first
    // ("2006" before "2", "15" before "1"), so layout "2.1" reads as day, '.', month. A '0' that
    // starts none of 01 to 06 is a literal.
    switch (layout.front()) {
        case '2':
            if (startsWith("2006")) return {Element::longYear, 4};
            return {Element::day, 1};
        case '0':
            if (startsWith("01")) return {Element::zeroMonth, 2};
            if (startsWith("02")) return {Element::zeroDay, 2};
            if (startsWith("04")) return {Element::zeroMinute, 2};
            if (startsWith("05")) return {Element::zeroSecond, 2};
            if (startsWith("06")) return {Element::shortYear, 2};
            break;
        case '1':
            if (startsWith("15")) return {Element::hour, 2};
            return {Element::month, 1};
        default:
            break;
    }
    return {Element::literal, 1};
}

bool isDigit(std::string_view text, size_t at) {
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
}

int digitAt(std::string_view text, size_t at) { return text[at] - '0'; }

// One or two digits (exactly two when `fixed`); false when the text does not start so.
bool takeNumber(std::string_view& text, bool fixed, int& value) {
    // This is greedy: when two digits follow, both are taken even for a one-or-two-digit element.
    // Layout "12" (month, then day) reads "1112" as month 11, day 12, and "112" as month 11, day
    // 2.
    if (!isDigit(text, 0)) return false;
    if (!isDigit(text, 1)) {
        if (fixed) return false;
        value = digitAt(text, 0);
        text.remove_prefix(1);
        return true;
    }
    value = digitAt(text, 0) * 10 + digitAt(text, 1);
    text.remove_prefix(2);
    return true;
}

bool takeDigits(std::string_view& text, size_t count, int& value) {
    // On failure the text is left as it was, because the prefix is removed only after every digit
    // has been read.
    value = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!isDigit(text, i)) return false;
        value = value * 10 + digitAt(text, i);
    }
    text.remove_prefix(count);
    return true;
}

// The element's text in the layout, such as "2006" or "01", used in error messages.
std::string_view elementName(std::string_view layout, Token token) {
    return layout.substr(0, token.length);
}

}  // namespace

common::Result<Moment> parseByLayout(std::string_view layout, std::string_view text) {
    auto fail = [&](std::string_view reason) {
        return common::Error{
            fmt::format("parsing \"{}\" by layout \"{}\": {}", text, layout, reason)};
    };
    // Month and day default to 1 so that a layout without them still gives a valid date; the year
    // defaults to 0.
    int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    std::string_view rest = text;
    for (std::string_view remaining = layout; !remaining.empty();) {
        Token token = nextToken(remaining);
        std::string_view name = elementName(remaining, token);
        remaining.remove_prefix(token.length);
        auto cannotRead = [&] {
            return fail(fmt::format("cannot read \"{}\" as \"{}\"", rest, name));
        };
        int value = 0;
        switch (token.element) {
            case Element::literal:
                // A literal matches exactly one byte of the text.
                if (rest.empty() || rest.front() != name.front()) return cannotRead();
                rest.remove_prefix(1);
                break;
            case Element::longYear:
                if (!takeDigits(rest, 4, value)) return cannotRead();
                year = value;
                break;
            case Element::shortYear:
                if (!takeDigits(rest, 2, value)) return cannotRead();
                // Two-digit years split at 69: "69" gives 1969 and "68" gives 2068.
                year = value >= 69 ? 1900 + value : 2000 + value;
                break;
            case Element::zeroMonth:
            case Element::month:
                if (!takeNumber(rest, token.element == Element::zeroMonth, value)) {
                    return cannotRead();
                }
                // These per-field range checks come before the calendar check below, which catches
                // what they cannot.
                if (value < 1 || value > 12) return fail("month out of range");
                month = value;
                break;
            case Element::zeroDay:
            case Element::day:
                if (!takeNumber(rest, token.element == Element::zeroDay, value)) {
                    return cannotRead();
                }
                if (value < 1 || value > 31) return fail("day out of range");
                day = value;
                break;
            case Element::hour:
                if (!takeNumber(rest, false, value)) return cannotRead();
                // The hour accepts one digit as well as two, although its layout element "15" has
                // two.
                if (value > 23) return fail("hour out of range");
                hour = value;
                break;
            case Element::zeroMinute:
                if (!takeNumber(rest, true, value)) return cannotRead();
                if (value > 59) return fail("minute out of range");
                minute = value;
                break;
            case Element::zeroSecond:
                if (!takeNumber(rest, true, value)) return cannotRead();
                if (value > 59) return fail("second out of range");
                second = value;
                break;
        }
    }
    // For example, layout "2006" with the text "20061" fails with extra text "1".
    if (!rest.empty()) return fail(fmt::format("extra text \"{}\"", rest));

    using namespace std::chrono;
    year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                        std::chrono::day{static_cast<unsigned>(day)}};
    // Day 31 passes the field check but fails here in a 30-day month; the same holds for 29
    // February in a non-leap year.
    if (!date.ok()) return fail("day out of range");
    // The day's midnight in UTC, plus the read time of day.
    return Moment{sys_days{date}} + hours{hour} + minutes{minute} + seconds{second};
}

common::Result<Moment> parseMessageDate(std::string_view text) {
    return parseByLayout("2006-01-02", text);
}

}  // namespace xslt
