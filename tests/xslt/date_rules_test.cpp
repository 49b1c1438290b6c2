/*
 * Tests dateNotInFuture, which looks at the header of a Bericht at a given moment and gives at
 * most one finding: CS064 when the Dagtekening lies after the day of that moment, or CS023 when
 * the Begindatum of the declaration lies after the Dagtekening. Dates are read strictly, and a
 * text that cannot be read gives no finding at all. The parameterized cases fix the moment with
 * kNow so results do not depend on the clock. The last test covers durationText, which writes a
 * duration in the largest fitting units.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "case_names.h"
#include "xslt/check_date_future.h"
#include "xslt/duration_text.h"

namespace xslt {
namespace {

using namespace std::chrono;
using sorvani_test::PrintTo;

// One case: the message code, the header's date texts, and the expected finding code.
struct DateCase {
    const char* label;
    int64_t code;
    const char* dagtekening;
    const char* begindatum;  // nullptr: no DeclaratieFactuurIdentificatie
    const char* finding;     // nullptr: none
};

// 2025-03-10 00:30 UTC.
const system_clock::time_point kNow = sys_days{2025y / March / 10} + 30min;

class DateRules : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateRules, GiveAtMostOneFinding) {
    const DateCase& c = GetParam();
    Bericht bericht;
    bericht.Header.BerichtCode = c.code;
    bericht.Header.Dagtekening = c.dagtekening;
    // A declaration is attached only when the case gives a Begindatum.
    if (c.begindatum != nullptr) bericht.Header.DecFactID = DecFactID{c.begindatum};
    auto finding = dateNotInFuture(bericht, kNow);
    if (c.finding == nullptr) {
        EXPECT_FALSE(finding.has_value()) << finding->Code;
    } else {
        ASSERT_TRUE(finding.has_value());
        EXPECT_EQ(finding->Code, c.finding);
    }
}

// CS064 is given for codes 414 and 0, while for 432 and 450 a future Dagtekening gives none; a
// Dagtekening equal to the day of kNow is not in the future; every text that is not strictly
// year-month-day gives no finding even when it lies far ahead, while a real leap day does; CS023
// needs both dates readable and the Begindatum strictly after the Dagtekening.
INSTANTIATE_TEST_SUITE_P(
    Header, DateRules,
    ::testing::Values(
        DateCase{"CS064 tomorrow", 414, "2025-03-11", nullptr, "CS064"},
        DateCase{"CS064 today is not after now", 414, "2025-03-10", nullptr, nullptr},
        DateCase{"CS064 yesterday", 414, "2025-03-09", nullptr, nullptr},
        DateCase{"CS064 for code 0", 0, "2025-03-11", nullptr, "CS064"},
        DateCase{"CS064 far future", 414, "9999-12-31", nullptr, "CS064"},
        DateCase{"single digit month", 414, "2999-7-25", nullptr, nullptr},
        DateCase{"date with a time", 414, "2999-07-25T10:00:00", nullptr, nullptr},
        DateCase{"no calendar date", 414, "2999-02-30", nullptr, nullptr},
        DateCase{"leap day", 414, "2028-02-29", nullptr, "CS064"},
        DateCase{"blank around", 414, " 2999-01-01", nullptr, nullptr},
        DateCase{"CS023 after Dagtekening", 416, "2025-03-05", "2025-03-06", "CS023"},
        DateCase{"CS023 on Dagtekening", 432, "2025-03-05", "2025-03-05", nullptr},
        DateCase{"CS023 before Dagtekening", 448, "2025-03-05", "2025-02-01", nullptr},
        DateCase{"CS023 ignores a future Dagtekening", 450, "2999-01-01", "2998-01-01", nullptr},
        DateCase{"CS023 without declaration", 432, "2999-01-01", nullptr, nullptr},
        DateCase{"CS023 unreadable Begindatum", 416, "2025-03-05", "2025-3-06", nullptr},
        DateCase{"CS023 unreadable Dagtekening", 416, "5-3-2025", "2025-03-06", nullptr}));

TEST(DateRules, TodaysLocalDateAheadOfUtcIsStillInTheFuture) {
    // 00:30 in a zone one hour ahead of UTC is 23:30 UTC of the day before.
    Bericht bericht;
    bericht.Header.BerichtCode = 414;
    bericht.Header.Dagtekening = "2025-03-10";
    // The moment is the UTC day before the Dagtekening, so the comparison by the UTC day still
    // finds the date in the future although a clock one hour ahead would already show that day.
    auto finding = dateNotInFuture(bericht, sys_days{2025y / March / 9} + 23h + 30min);
    ASSERT_TRUE(finding.has_value());
    // The Locatie text is compared exactly as the rule writes it.
    EXPECT_EQ(finding->Locatie, "Vullen met een bestaande datum die niet in de toekomst ligt.");
}

TEST(TimeTrack, DurationTexts) {
    // Zero is written as "0s", and below one microsecond the value stays in whole nanoseconds.
    EXPECT_EQ(durationText(0ns), "0s");
    EXPECT_EQ(durationText(999ns), "999ns");
    // Fractions keep only the digits they need, so 12500 nanoseconds give 12.5 microseconds and
    // 1250 milliseconds give 1.25 seconds.
    EXPECT_EQ(durationText(12500ns), "12.5\xC2\xB5s");
    EXPECT_EQ(durationText(830ms), "830ms");
    EXPECT_EQ(durationText(53758702ns), "53.758702ms");
    EXPECT_EQ(durationText(1250ms), "1.25s");
    // From one minute on, the value is split into hours, minutes and seconds, and the smaller
    // units are written even when they are zero.
    EXPECT_EQ(durationText(2min + 3500ms), "2m3.5s");
    EXPECT_EQ(durationText(1h), "1h0m0s");
}

}  // namespace
}  // namespace xslt
