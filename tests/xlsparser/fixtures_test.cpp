// Workbooks written by LibreOffice, Gnumeric and xlwt (made by tests/fixtures/xls/make_fixtures.py).

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "workbook_helpers.h"

namespace {

using namespace xlstest;

// SORVANI_FIXTURES_DIR is a compile-time definition, and the workbooks sit in its xls
// subdirectory.
std::string fixture(const std::string& name) { return std::string(SORVANI_FIXTURES_DIR) + "/xls/" + name; }

// On failure the test records the error text and gets nullptr, which each caller checks before
// going on.
std::unique_ptr<xls::WorkBook> openFixture(const std::string& name) {
    auto wb = xls::Open(fixture(name), "utf-16");
    EXPECT_TRUE(wb.ok()) << name << ": " << (wb.ok() ? "" : wb.error().text);
    return wb.ok() ? std::move(wb.value()) : nullptr;
}

// Only the first n columns of each row (Gnumeric's ROW records span all 256 columns).
Rows firstColumns(Rows rows, size_t n) {
    for (auto& r : rows) {
        // The columns being dropped must be empty, so truncating hides no text.
        for (size_t c = n; c < r.size(); ++c) EXPECT_EQ(r[c], "") << c;
        if (r.size() > n) r.resize(n);
    }
    return rows;
}

TEST(Fixtures, LibreOfficeCodeList) {
    auto wb = openFixture("lo-codes.xls");
    ASSERT_NE(wb, nullptr);
    // Codes and plain numbers stand under LibreOffice's format 164 "General" and read as
    // numbers; the two date formats are user formats (166 "m/d/yy", 165 "yyyy\-mm\-dd").
    EXPECT_EQ(wb->Formats.at(164).str, "General");
    const Rows expected = {
        {"code", "omschrijving", "ingangsdatum", "einddatum", "bedrag", "link"},
        {"85404", "Huishoudelijke hulp", "2021-01-01T00:00:00Z", "2021-12-31T00:00:00Z", "12.5",
         "Zorgwijzer(https://zorg.example/hulp?id=1&x=2)"},
        {"1", "Ελληνικά και Кириллица", "1999-02-28T00:00:00Z", "2000-02-29T00:00:00Z", "-3.25", "geen"},
        {"42", "中文 テキスト ✓", "", "", "1234567.891"},
        {"7", "", "", "", "0.1", "laatste"},
        {"100000000", "groot", "", "", "1000000000000000000000", "x"},
    };
    EXPECT_EQ(loaderRows(wb->GetSheet(0)), expected);
    // Row 7 stands behind a gap: there, but not read by the loader.
    EXPECT_EQ(wb->GetSheet(0)->Row(7)->Col(1), "na een gat");
    EXPECT_EQ(wb->GetSheet(1)->Name, "Tweede");
    EXPECT_EQ(loaderRows(wb->GetSheet(1)), Rows({{"tweede", "blad"}, {"1", "2"}}));
}

TEST(Fixtures, GnumericBiff8) {
    auto wb = openFixture("gnumeric-biff8.xls");
    ASSERT_NE(wb, nullptr);
    // Gnumeric maps the date formats to built-in ones, and writes the link without a
    // description, so the cell's text gives way to the bare address.
    const Rows expected = {
        {"code", "omschrijving", "ingangsdatum", "einddatum", "bedrag", "link"},
        {"85404", "Huishoudelijke hulp", "2021.01", "2021.12", "12.5", "(https://zorg.example/hulp?id=1&x=2)"},
        {"1", "Ελληνικά και Кириллица", "1999.02", "2000.02", "-3.25", "geen"},
        {"42", "中文 テキスト ✓", "", "", "1234567.891", ""},
        {"7", "", "", "", "0.1", "laatste"},
        {"100000000", "groot", "", "", "1000000000000000000000", "x"},
    };
    const Rows rows = loaderRows(wb->GetSheet(0));
    ASSERT_EQ(rows.size(), expected.size());
    // The header row is 256 columns wide because the ROW records span all columns, although only
    // six hold text.
    EXPECT_EQ(rows[0].size(), 256u);
    EXPECT_EQ(firstColumns(rows, 6), expected);
}

TEST(Fixtures, GnumericOwnFormatsOnBuiltInDateNumbers) {
    auto wb = openFixture("gnumeric-codes.xls");
    ASSERT_NE(wb, nullptr);
    // Gnumeric files its own formats under 50 and up, the numbers of the built-in dates.
    EXPECT_EQ(wb->Formats.at(50).str, "00000");
    EXPECT_EQ(wb->Formats.at(52).str, "yyyy-mm-dd");
    const Rows expected = {
        {"code", "omschrijving", "bedrag", "datum"},
        {"12", "Hulp bij het huishouden", "1250", "2021.03"},
        {"345", "Begeleiding", "12.5", "1999.12"},
        {"4021", "Vervoer", "0", "44197"},
    };
    EXPECT_EQ(firstColumns(loaderRows(wb->GetSheet(0)), 4), expected);
}

TEST(Fixtures, GnumericBiff5InWindows1251) {
    auto wb = openFixture("gnumeric-biff5.xls");
    ASSERT_NE(wb, nullptr);
    // The file is BIFF5, whose text is stored in the workbook's code page rather than UTF-16 and
    // must still read as the Cyrillic below.
    EXPECT_TRUE(wb->Is5ver);
    const Rows expected = {
        {"код", "название", "дата", "iso", "сумма"},
        {"85404", "Привет", "2021.01", "2021.12", "12.5"},
        {"2", "Ёлка ЮЯ", "", "", "-3.25"},
        {"3", "Caf?", "", "1900.03", "0.1"},
    };
    EXPECT_EQ(loaderRows(wb->GetSheet(0)), expected);
    EXPECT_EQ(wb->GetSheet(0)->Name, "Лист");
}

TEST(Fixtures, XlwtTypesAndBothDateSystems) {
    // xlwt writes whole numbers as RK, fractions as NUMBER (never a date), "General" as the
    // user format 164 and "YYYY-MM-DD" as 165.
    const Rows tail = {
        {"123456789", "", "", "", "3.14159"},
        {"1099511627776", "groot", "", "", "-0.0001"},
    };
    struct Case {
        const char* file;
        Rows head;
    };
    // The two files differ only in the iso column of row 1. That value is a fraction, so it is a
    // NUMBER and reads as its raw serial, and 44259.5625 - 42797.5625 = 1462, the day offset
    // between the two date systems. The datum column still reads "2021.03" in both.
    const Case cases[] = {
        {"xlwt-types.xls",
         {{"code", "naam", "datum", "iso", "getal"},
          {"85404", "één", "2021.03", "44259.5625", "0.5"},
          {"-5", "Кириллица", "1904.01", "1904-01-01T00:00:00Z", "1234.5678"}}},
        {"xlwt-1904.xls",
         {{"code", "naam", "datum", "iso", "getal"},
          {"85404", "één", "2021.03", "42797.5625", "0.5"},
          {"-5", "Кириллица", "1904.01", "1904-01-01T00:00:00Z", "1234.5678"}}},
    };
    for (const Case& c : cases) {
        auto wb = openFixture(c.file);
        ASSERT_NE(wb, nullptr) << c.file;
        Rows expected = c.head;
        expected.insert(expected.end(), tail.begin(), tail.end());
        // xlwt writes no ROW bounds beyond the cells, so read five columns.
        Rows got;
        // Reads rows 0 to 4 through columns directly, five columns each, rather than through
        // loaderRows.
        for (int r = 0; r < 5; ++r) got.push_back(columns(wb->GetSheet(0), r, 5));
        EXPECT_EQ(got, expected) << c.file;
    }
}

TEST(Fixtures, LibreOfficeLongSharedStrings) {
    auto wb = openFixture("lo-long-sst.xls");
    ASSERT_NE(wb, nullptr);
    const Rows rows = loaderRows(wb->GetSheet(0));
    // Sixty-four rows of shared strings, some thousands of characters long, must come back whole,
    // including the 9000-character and 5000-character texts near the end.
    ASSERT_EQ(rows.size(), 64u);
    std::string russian;
    for (int i = 0; i < 30; ++i) russian += "Привет мир ";
    std::string latin;
    for (int i = 0; i < 25; ++i) latin += "Ærø café naïve ";
    EXPECT_EQ(rows[1][1], "Latijn-01 " + latin);
    EXPECT_EQ(rows[3][1], "Ωμέγα-03 " + russian);
    EXPECT_EQ(rows[7][1], "rijk 07 " + std::string(200, 'a') + [] {
                  std::string s;
                  for (int i = 0; i < 50; ++i) s += "vet";
                  return s;
              }());
    EXPECT_EQ(rows[60][1], "Ωμέγα-60 " + russian);
    EXPECT_EQ(rows[61][1], "lang-" + std::string(9000, 'x'));
    std::string yu;
    for (int i = 0; i < 5000; ++i) yu += "Ю";
    EXPECT_EQ(rows[62][1], yu);
    EXPECT_EQ(rows[63], std::vector<std::string>({"63", "einde"}));
}

size_t openFiles() {
    size_t n = 0;
    // Counts the process's open descriptors on Linux. The iterator's own descriptor is counted in
    // every call, so only differences matter.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

TEST(Fixtures, WorkbookHoldsItsFileUntilDropped) {
    const size_t before = openFiles();
    {
        auto wb = openFixture("lo-codes.xls");
        ASSERT_NE(wb, nullptr);
        // The open workbook keeps exactly one more descriptor, since its sheets are read from the
        // file on demand.
        EXPECT_EQ(openFiles(), before + 1);
        EXPECT_NE(wb->GetSheet(1), nullptr);  // sheets are read from the open file later
    }
    EXPECT_EQ(openFiles(), before);
    // A file that is not a workbook fails to open and leaves no descriptor behind.
    EXPECT_FALSE(xls::Open(fixture("make_fixtures.py"), "utf-16").ok());
    EXPECT_EQ(openFiles(), before);
}

#ifdef SORVANI_XLSDUMP
std::pair<int, std::string> run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    // If the pipe cannot be opened, the exit code is -1 and the output is empty.
    if (p == nullptr) return {-1, out};
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = pclose(p);
    // A command stopped by a signal rather than by exiting also gives -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(Fixtures, DumpDriverPrintsTheFirstSheetAsJson) {
    // The path is wrapped in single quotes for the shell, and the dump prints the first sheet as
    // one line of JSON arrays.
    auto [status, out] = run(std::string(SORVANI_XLSDUMP) + " '" + fixture("gnumeric-biff5.xls") + "'");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out,
              "[[\"код\",\"название\",\"дата\",\"iso\",\"сумма\"],"
              "[\"85404\",\"Привет\",\"2021.01\",\"2021.12\",\"12.5\"],"
              "[\"2\",\"Ёлка ЮЯ\",\"\",\"\",\"-3.25\"],"
              "[\"3\",\"Caf?\",\"\",\"1900.03\",\"0.1\"]]\n");
    // With stderr merged into the pipe, a file that is not a workbook makes the driver print its
    // message and exit with status 1.
    auto [bad, err] = run(std::string(SORVANI_XLSDUMP) + " '" + fixture("make_fixtures.py") + "' 2>&1");
    EXPECT_EQ(bad, 1);
    EXPECT_EQ(err, "not an excel file\n");
}
#endif

}  // namespace
