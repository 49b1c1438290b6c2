/*
 * Checks how cell values become text: shortest round-trip number text, RK words, date and time
 * codes in format patterns, and Excel serial dates in both date systems. Whole sheets are then
 * built from records through OneSheet, where each cell's XF index picks a format. That format
 * decides between plain number text, year-month text and full date-time text. The sheet tests
 * share formatGlobals, whose record order fixes which format each XF index in rkRecord names.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "workbook_helpers.h"
#include "xlsparser/xls/excel_time.h"
#include "xlsparser/xls/format_kind.h"
#include "xlsparser/xls/number_text.h"

namespace {

using namespace xlstest;

TEST(NumberText, ShortestRoundTripInPlainNotation) {
    // Plain notation holds even at 1e21 and 1e-7, where exponent form would be shorter, and 0.1 +
    // 0.2 needs all 17 significant digits to read back as the same double.
    const std::pair<double, std::string> cases[] = {
        {12, "12"},           {0.5, "0.5"},         {-3.25, "-3.25"},
        {1e21, "1000000000000000000000"},           {1e-7, "0.0000001"},
        {0.1, "0.1"},         {85404, "85404"},     {1234567.891, "1234567.891"},
        {0.1 + 0.2, "0.30000000000000004"},         {-0.0001, "-0.0001"},
        {1099511627776.0, "1099511627776"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(xls::numberText(v), text) << v;
}

TEST(RkNumber, Words) {
    const uint32_t tenX100 = 0x40240000u | 0x1u;  // upper bits of binary64 ten, x100 flag
    // The cases cover signed integer words, words that hold the upper half of a binary64, and the
    // divide-by-100 flag. For tenX100 that gives 10 / 100, read as "0.1".
    const std::pair<uint32_t, std::string> cases[] = {
        {0x00000032, "12"}, {0xFFFFFFEE, "-5"}, {0x0000C0E7, "123.45"},
        {0x3FF80000, "1.5"}, {tenX100, "0.1"},  {0x00000002, "0"},
        {0xFFFFFFFE, "-1"},
    };
    for (const auto& [word, text] : cases) EXPECT_EQ(xls::RK{word}.String(), text) << std::hex << word;
}

TEST(FormatPattern, DateAndTimeCodesOutsideLiterals) {
    // Date and time letters count only outside quoted text, square brackets, backslash escapes and
    // the characters after _ and *, so "\"Days\" 0" is not a date but "\"at\" h" is. An unclosed
    // quote or bracket such as "\"open" or "[h" hides everything after it.
    const std::pair<const char*, bool> cases[] = {
        {"General", false},          {"0.00", false},           {"#,##0", false},
        {"0.00E+00", false},         {"@", false},              {"\"Days\" 0", false},
        {"[Red]0.00;[Blue]-0.00", false}, {"[$-413]0", false},  {"0\\d", false},
        {"_-* #,##0_-", false},      {"0_)", false},            {"* 0", false},
        {"\"open", false},           {"[h", false},
        {"dd-mm-yyyy", true},        {"YYYY-MM-DD", true},      {"[h]:mm", true},
        {"hh:mm:ss", true},          {"[$-413]d mmmm yyyy", true}, {"M/D/YY", true},
        {"\"at\" h", true},          {"ss.00", true},
    };
    for (const auto& [pattern, isDate] : cases) {
        EXPECT_EQ(xls::isDateTimePattern(pattern), isDate) << pattern;
    }
}

TEST(ExcelTime, SerialDates) {
    struct Case {
        double serial;
        bool date1904;
        std::string dateTime;
        std::string yearMonth;
    };
    // Serial 0 is 1899-12-30 and each whole unit adds one day, so 60 is 1900-02-28 and 61 is
    // 1900-03-01 with no 29 February 1900. In the 1904 system serial 0 is 1904-01-01, and 1461
    // days cover 1904 to 1907, so 1462 lands on 1908-01-02.
    const Case cases[] = {
        {367.5, false, "1901-01-01T12:00:00Z", "1901.01"},
        {367, false, "1901-01-01T00:00:00Z", "1901.01"},
        {0.75, false, "1899-12-30T18:00:00Z", "1899.12"},
        {0, false, "1899-12-30T00:00:00Z", "1899.12"},
        {1, false, "1899-12-31T00:00:00Z", "1899.12"},
        {60, false, "1900-02-28T00:00:00Z", "1900.02"},
        {61, false, "1900-03-01T00:00:00Z", "1900.03"},
        {62, false, "1900-03-02T00:00:00Z", "1900.03"},
        {-1, false, "1899-12-29T00:00:00Z", "1899.12"},
        {0, true, "1904-01-01T00:00:00Z", "1904.01"},
        {1462, true, "1908-01-02T00:00:00Z", "1908.01"},
        {44197, false, "2021-01-01T00:00:00Z", "2021.01"},
        {2958465, false, "9999-12-31T00:00:00Z", "9999.12"},
        {44197.999999, false, "2021-01-01T23:59:59Z", "2021.01"},
        // Years of other than four digits, and before year 1.
        {2958466, false, "10000-01-01T00:00:00Z", "10000.01"},
        {9.99e9, false, "27353590-12-30T00:00:00Z", "27353590.12"},
        {-657435, false, "0099-12-31T00:00:00Z", "0099.12"},
        {-693593, false, "0001-01-01T00:00:00Z", "0001.01"},
        {-693594, false, "0000-12-31T00:00:00Z", "0000.12"},
        {-700000, false, "-0017-06-18T00:00:00Z", "-0017.06"},
        {-1e9, false, "-2736008-12-27T00:00:00Z", "-2736008.12"},
    };
    // Years beyond 9999 get more digits. Years before 1 keep four digits after a minus sign and
    // include a year 0000. A fraction just short of midnight, such as .999999, is cut to 23:59:59
    // rather than rounded into the next day.
    for (const Case& c : cases) {
        auto t = xls::timeFromExcelTime(c.serial, c.date1904);
        ASSERT_TRUE(t) << c.serial;
        EXPECT_EQ(xls::dateTimeText(*t), c.dateTime) << c.serial;
        EXPECT_EQ(xls::yearMonthText(*t), c.yearMonth) << c.serial;
    }
    // Non-finite serials and serials as large as ±1e300 give no time at all, while 9.99e9 and -1e9
    // still convert.
    for (double absurd : {double{NAN}, double{INFINITY}, -double{INFINITY}, 1e300, -1e300}) {
        EXPECT_FALSE(xls::timeFromExcelTime(absurd, false)) << absurd;
    }
}

TEST(ExcelTime, FliegelAndVanFlandern) {
    // 2451545 is the Julian day number of 2000-01-01, so the conversion takes Julian day numbers
    // rather than Excel serials.
    auto d = xls::doTheFliegelAndVanFlandernAlgorithm(2451545);  // 2000-01-01
    EXPECT_EQ(d.year, 2000);
    EXPECT_EQ(d.month, 1);
    EXPECT_EQ(d.day, 1);
    // Half a day plus 3661 seconds is noon plus 1 h 1 min 1 s, hence 13:01:01.
    auto t = xls::fractionOfADay(0.5 + 1.0 / 86400 * 3661);
    EXPECT_EQ(t.hours, 13);
    EXPECT_EQ(t.minutes, 1);
    EXPECT_EQ(t.seconds, 1);
}

// XF 0: General; 1: built-in date 14; 2: user format 164 with a date pattern; 3: format 165
// without a FORMAT record; 4: format 166 "General"; 5: user format 167 "0.00".
std::vector<Bytes> formatGlobals() {
    // The XF records come first, so their order gives XF indexes 0 to 5, and the FORMAT records
    // after them attach patterns to format numbers 164, 166 and 167.
    return {xfRecord(0), xfRecord(14), xfRecord(164), xfRecord(165), xfRecord(166), xfRecord(167),
            formatRecord(164, "dd/mm/yyyy hh:mm"), formatRecord(166, "General"),
            formatRecord(167, "0.00")};
}

TEST(CellText, RkUnderEachKindOfFormat) {
    // Shifting 367 past the two flag bits and setting bit 1 marks the word as an integer, so the
    // cell holds serial 367, which is 1901-01-01.
    const uint32_t rk367 = (367u << 2) | 2u;
    OneSheet s(formatGlobals(),
               {rowRecord(0, 0, 8), rkRecord(0, 0, 0, rk367), rkRecord(0, 1, 1, rk367),
                rkRecord(0, 2, 2, rk367), rkRecord(0, 3, 3, rk367), rkRecord(0, 4, 4, rk367),
                rkRecord(0, 5, 5, rk367), rkRecord(0, 6, 99, rk367),
                numberRecord(0, 7, 1, 367.25)});
    // Only built-in 14 under XF 1 gives year-month text and only the user date pattern under XF 2
    // gives full date-time text. Format 165 with no FORMAT record, "General", "0.00", the missing
    // XF 99 and the NUMBER record in column 7 all give plain number text.
    EXPECT_EQ(loaderRows(s.sheet),
              Rows({{"367", "1901.01", "1901-01-01T00:00:00Z", "367", "367", "367", "367", "367.25"}}));
}

TEST(CellText, BuiltInDateNumbersFollowTheirWrittenPattern) {
    // A FORMAT record under a built-in date number decides by its pattern; without one the
    // number alone decides.
    const uint32_t rk367 = (367u << 2) | 2u;
    // The XF records name formats 50, 51, 52, 14, 53, 22 and 49 in that order, so a case's XF
    // index picks the format named in its comment.
    const std::vector<Bytes> globals = {
        xfRecord(50), xfRecord(51), xfRecord(52), xfRecord(14), xfRecord(53), xfRecord(22),
        xfRecord(49), formatRecord(50, "00000"), formatRecord(51, "[$EUR] #,##0.00"),
        formatRecord(52, "yyyy-mm-dd"), formatRecord(14, "General"), formatRecord(49, "@")};
    struct Case {
        uint16_t xf;
        const char* text;
    };
    const Case cases[] = {
        {0, "367"},      // 50 "00000"
        {1, "367"},      // 51, a currency
        {2, "1901.01"},  // 52, a date pattern
        {3, "367"},      // 14 rewritten as "General"
        {4, "1901.01"},  // 53 without a FORMAT record
        {5, "1901.01"},  // 22 without a FORMAT record
        {6, "367"},      // 49 "@", not a date number at all
    };
    std::vector<Bytes> records;
    for (const Case& c : cases) records.push_back(rkRecord(0, c.xf, c.xf, rk367));
    OneSheet s(globals, records);
    for (const Case& c : cases) EXPECT_EQ(s.col(0, c.xf), c.text) << "XF " << c.xf;
}

TEST(CellText, TimesAnd1904System) {
    const uint32_t threeQuarters = 0x3FE80000u;  // 0.75 as an RK binary64
    {
        OneSheet s(formatGlobals(), {rkRecord(0, 0, 2, threeQuarters)});
        EXPECT_EQ(s.col(0, 0), "1899-12-30T18:00:00Z");
    }
    {
        auto globals = formatGlobals();
        // Record type 0x0022 with value 1 switches the workbook to the 1904 date system, so serial
        // 0 becomes 1904-01-01.
        globals.push_back(record(0x0022, Bytes().u16(1)));
        OneSheet s(globals, {rkRecord(0, 0, 2, 0x2u), rkRecord(0, 1, 1, (366u << 2) | 2u)});
        EXPECT_EQ(s.col(0, 0), "1904-01-01T00:00:00Z");
        // 1904 is a leap year, so serial 366 in the 1904 system is 1905-01-01.
        EXPECT_EQ(s.col(0, 1), "1905.01");
    }
    {
        // Serial of 9999-12-31 under format 14, stored as a NUMBER-free RK integer.
        OneSheet s(formatGlobals(), {rkRecord(0, 0, 1, (2958465u << 2) | 2u)});
        EXPECT_EQ(s.col(0, 0), "9999.12");
    }
}

TEST(CellText, MultiCellRecords) {
    const uint32_t rk367 = (367u << 2) | 2u;
    Bytes mulrk;
    // The body is row 0, first column 2, then an XF and RK word for each of columns 2, 3 and 4
    // (XFs 1, 0 and 2), then last column 4. That is why those columns read year-month, plain and
    // date-time.
    mulrk.u16(0).u16(2).u16(1).u32(rk367).u16(0).u32(rk367).u16(2).u32(rk367).u16(4);
    Bytes mulblank;
    // Row 1, first column 0, one XF per column 0 to 2, then last column 2.
    mulblank.u16(1).u16(0).u16(0).u16(0).u16(0).u16(2);
    OneSheet s(formatGlobals(), {record(0x00BD, mulrk), record(0x00BE, mulblank)});
    EXPECT_EQ(columns(s.sheet, 0, 6), std::vector<std::string>({"", "", "1901.01", "367",
                                                                "1901-01-01T00:00:00Z", ""}));
    EXPECT_EQ(columns(s.sheet, 1, 4), std::vector<std::string>({"", "", "", ""}));
    // The lists as a whole.
    const auto& cells = s.sheet->Row(1)->cols();
    // The MULBLANK is filed as one entry for its whole span, and xls::String on that entry has
    // size 3, matching the span's three columns.
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(xls::String(cells[0].second, *s.wb).size(), 3u);
}

}  // namespace
