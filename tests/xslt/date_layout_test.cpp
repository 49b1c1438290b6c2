/*
 * Tests parseByLayout, which reads a text by a layout built from reference elements such as "2006"
 * for a four-digit year, "06" for a two-digit year, "01" or "1" for the month, "02" or "2" for the
 * day and "15", "04" and "05" for hour, minute and second, with every other layout character
 * matched literally. It gives a moment or an error naming both texts and the reason.
 * parseMessageDate accepts only the strict four-digit year, two-digit month and two-digit day form
 * joined by dashes.
 */
#include "xslt/date_layout.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

// Builds the moment at midnight of the given calendar day and adds the time of day, so expected
// values are written as plain fields.
xslt::Moment at(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0) {
    return xslt::Moment{sys_days{year{y} / month{m} / day{d}}} + hours{hh} + minutes{mm} +
           seconds{ss};
}

TEST(ParseByLayout, ReadsTheReferenceElements) {
    struct Case {
        const char* layout;
        const char* text;
        xslt::Moment moment;
    };
    // "2" and "1" take one or two digits; a two-digit year up to 68 lands in the 2000s and 69 or
    // more in the 1900s; the hour element accepts a single digit; literal layout text must match
    // exactly; fields the layout lacks default to year 0, month 1 and day 1, which is also what
    // the empty layout gives for the empty text.
    const Case cases[] = {
        {"2006-01-02", "2019-07-25", at(2019, 7, 25)},
        {"20060102", "20190725", at(2019, 7, 25)},
        {"02-01-2006", "25-07-2019", at(2019, 7, 25)},
        {"2-1-2006", "5-7-2019", at(2019, 7, 5)},
        {"2-1-2006", "25-12-2019", at(2019, 12, 25)},
        {"02/01/06", "25/07/19", at(2019, 7, 25)},
        {"02/01/06", "25/07/68", at(2068, 7, 25)},
        {"02/01/06", "25/07/69", at(1969, 7, 25)},
        {"2006-01-02 15:04:05", "2019-07-25 13:45:09", at(2019, 7, 25, 13, 45, 9)},
        {"2006-01-02 15:04", "2019-07-25 7:05", at(2019, 7, 25, 7, 5)},
        {"2006-01-02T15:04:05Z", "2019-07-25T23:59:59Z", at(2019, 7, 25, 23, 59, 59)},
        {"2006-01-02", "2020-02-29", at(2020, 2, 29)},
        {"datum: 2006", "datum: 2019", at(2019, 1, 1)},
        {"01-02", "07-25", at(0, 7, 25)},
        {"", "", at(0, 1, 1)},
    };
    for (const auto& c : cases) {
        auto moment = xslt::parseByLayout(c.layout, c.text);
        ASSERT_TRUE(moment.ok()) << c.layout << " " << c.text << ": " << moment.error().text;
        EXPECT_EQ(*moment, c.moment) << c.layout << " " << c.text;
    }
}

TEST(ParseByLayout, RefusesTextsThatDoNotFit) {
    // Refused are too few digits, text before or after what the layout covers, days that do not
    // exist in that month and year, month 0 or 13, day 0, another separator, hour 24, minute 60,
    // the empty text, and a sign before a number.
    const std::pair<const char*, const char*> cases[] = {
        {"2006-01-02", "2019-7-25"},            // 01 wants two digits
        {"2006-01-02", "19-07-25"},             // 2006 wants four
        {"2006-01-02", "2019-07-25T10:00:00"},  // text after the layout
        {"2006-01-02", " 2019-07-25"},
        {"2006-01-02", "2019-02-30"},
        {"2006-01-02", "2019-02-29"},
        {"2006-01-02", "2019-13-01"},
        {"2006-01-02", "2019-00-10"},
        {"2006-01-02", "2019-01-00"},
        {"2006-01-02", "2019/01/10"},
        {"2006-01-02 15:04", "2019-01-10 24:00"},
        {"2006-01-02 15:04", "2019-01-10 10:60"},
        {"2006-01-02", ""},
        {"", "2019-01-10"},  // the empty layout takes only the empty text
        {"02-01-2006", "+1-01-2019"},
    };
    for (const auto& [layout, text] : cases) {
        EXPECT_FALSE(xslt::parseByLayout(layout, text).ok()) << layout << " " << text;
    }
}

TEST(ParseByLayout, ErrorTextNamesTextAndLayout) {
    auto moment = xslt::parseByLayout("02-01-2006", "31-02-2019");
    ASSERT_FALSE(moment.ok());
    // The reason follows the quoted text and layout, as in the day that does not exist in February
    // here.
    EXPECT_EQ(moment.error().text, "parsing \"31-02-2019\" by layout \"02-01-2006\": day out of range");
}

TEST(ParseMessageDate, IsStrictYearMonthDay) {
    EXPECT_EQ(*xslt::parseMessageDate("2019-07-25"), at(2019, 7, 25));
    // Single-digit months, a time part, a day that does not exist, the day-first order, a trailing
    // blank, the empty text and the form without dashes are all refused.
    for (const char* text : {"2019-7-25", "2019-07-25T10:00:00", "2019-02-30", "25-07-2019",
                             "2019-07-25 ", "", "20190725"}) {
        EXPECT_FALSE(xslt::parseMessageDate(text).ok()) << text;
    }
}

TEST(ParseByLayout, EmptyLayoutIsBeforeEveryRealDate) {
    // The empty layout gives year 0, which lies before the earliest date a message can hold; empty
    // cells in a date column depend on this.
    EXPECT_LT(*xslt::parseByLayout("", ""), *xslt::parseMessageDate("0001-01-01"));
}

}  // namespace
