/*
 * Tests how ReadAllCodelijsten turns the files of the code-list folder into the table that
 * CodeLists() hands out and publishCodeLists() replaces. Each test in CodeListLoading gets its own
 * root folder and starts and ends with an empty published table, so no list leaks between tests.
 * The tests cover which folder entries become lists, how a broken file is logged, how a second
 * pass merges with the first, that concurrent readers never see a half-built table, and how
 * workbook rows are cut. The WorkbookCodeList tests call readWorkbookCodeList directly, with and
 * without a bound on the number of cells.
 */
#include "xslt/codelists.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/xlsparser/builders.h"
#include "xslt/codelist_workbook.h"
#include "xslt/dynamic_checks.h"
#include "xslt/engine.h"

namespace {

namespace fs = std::filesystem;

// SORVANI_FIXTURES_DIR comes from the build, so the fixture workbooks are found wherever the tests
// run.
const fs::path kFixtures = fs::path(SORVANI_FIXTURES_DIR) / "codelists";

class CodeListLoading : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folders.
        root_ = fs::temp_directory_path() / ("codelists_test_" + std::to_string(::getpid()));
        // ReadAllCodelijsten reads bin/codelijsten below the root given to SetRootDir; the
        // FolderThatCannotBeListed test shows this full path in its log line.
        folder_ = root_ / "bin" / "codelijsten";
        fs::create_directories(folder_);
        // The root must be set before any load so the pass reads this test's folder; publishing
        // nullptr then drops any table left by an earlier test, after which CodeLists() gives an
        // empty table rather than nothing.
        xslt::SetRootDir(root_.string());
        xslt::publishCodeLists(nullptr);
    }
    void TearDown() override {
        // Emptied again so tests that run later in the same process, such as the dynamic-check
        // tests, do not see these lists.
        xslt::publishCodeLists(nullptr);
        fs::remove_all(root_);
    }
    void write(const std::string& name, const std::string& content) {
        // Binary mode keeps "\r\n" and every other byte exactly as given; the temporary stream is
        // closed at the end of the statement, so the file is complete before a load reads it.
        std::ofstream(folder_ / name, std::ios::binary) << content;
    }
    // Loads the folder and returns what the pass logged.
    std::string load() {
        // The loader reports problems on stderr, one line per problem; every CaptureStderr must be
        // paired with GetCapturedStderr before the next capture starts.
        testing::internal::CaptureStderr();
        xslt::ReadAllCodelijsten();
        return testing::internal::GetCapturedStderr();
    }
    // Counts line feeds, which equals the number of logged messages because each one ends with a
    // line feed.
    static size_t lines(const std::string& log) {
        return static_cast<size_t>(std::count(log.begin(), log.end(), '\n'));
    }

    fs::path root_;
    fs::path folder_;
};

// Every entry of the folder gets a key except constraints.xml; only names ending in lower-case
// "csv" and the ".xls" workbooks are read, and every other entry, including a subfolder and
// upper-case or ".xlsx" names, maps to an empty list without any log line.
TEST_F(CodeListLoading, EveryEntryOfTheFolderButConstraints) {
    // CRLF line ends, an empty line that is skipped, and a quoted field holding a semicolon and
    // doubled quotes; the expectation below shows the field as "twee; of "2"".
    write("a.csv", "Code;Naam\r\n01;een\r\n\r\n02;\"twee; of \"\"2\"\"\"\r\n");
    fs::copy_file(kFixtures / "gaps.xls", folder_ / "b.xls");
    write("c.txt", "Code;Naam\n01;een\n");
    write("constraints.xml", "<constraints/>");
    fs::create_directory(folder_ / "old");
    write("LIST.CSV", "a;b\n");
    write("list.xlsx", "a;b\n");
    // No dot before "csv", yet this file is still read as CSV and gives one row.
    write("listcsv", "a;b\n");
    write("ab", "a;b\n");
    write("x", "a;b\n");
    // A ".xls" name over plain text gives an empty list, and unlike a broken CSV file it adds
    // nothing to the log, which must stay empty here.
    write("notaworkbook.xls", "Code;Naam\n");

    std::string log = load();
    EXPECT_EQ(log, "");
    auto table = xslt::CodeLists();
    using Rows = xslt::CodeList;
    const std::map<std::string, Rows> expected = {
        {"a.csv", {{"Code", "Naam"}, {"01", "een"}, {"02", "twee; of \"2\""}}},
        {"b.xls", {{"r0", "x"}, {"r1", "x"}, {"r2", "x"}}},
        {"c.txt", {}},
        {"old", {}},
        {"LIST.CSV", {}},
        {"list.xlsx", {}},
        {"listcsv", {{"a", "b"}}},
        {"ab", {}},
        {"x", {}},
        {"notaworkbook.xls", {}},
    };
    // Equal sizes together with the lookups below prove the table holds exactly these keys and
    // nothing else.
    EXPECT_EQ(table->size(), expected.size());
    for (const auto& [name, rows] : expected) {
        auto found = table->find(name);
        ASSERT_NE(found, table->end()) << name;
        EXPECT_EQ(found->second, rows) << name;
    }
    EXPECT_EQ(table->count("constraints.xml"), 0u);
}

// The third record has two fields where the first has three, so the whole file is refused and its
// key maps to an empty list; the other file still loads, and the single log line names the file
// and the line.
TEST_F(CodeListLoading, BrokenCsvGivesAnEmptyListAndOneLogLine) {
    write("bad.csv", "a;b;c\nd;e;f\ng;h\n");
    write("good.csv", "a;b\n");
    std::string log = load();
    EXPECT_EQ(lines(log), 1u) << log;
    EXPECT_NE(log.find("bad.csv: line 3"), std::string::npos) << log;
    auto table = xslt::CodeLists();
    EXPECT_EQ(table->at("bad.csv"), xslt::CodeList{});
    EXPECT_EQ(table->at("good.csv"), (xslt::CodeList{{"a", "b"}}));
}

// With the folder gone, the pass logs one line naming the missing path and the table stays empty.
TEST_F(CodeListLoading, FolderThatCannotBeListed) {
    fs::remove_all(folder_);
    std::string log = load();
    EXPECT_EQ(lines(log), 1u);
    EXPECT_NE(log.find("No codelijsten found " + folder_.string() + "\n"), std::string::npos)
        << log;
    EXPECT_TRUE(xslt::CodeLists()->empty());
}

// The second pass keeps the list of a.csv although the file is gone, and replaces b.csv with its
// new content, so a pass merges into the table it finds instead of starting from nothing.
TEST_F(CodeListLoading, ALaterPassReplacesAndKeeps) {
    write("a.csv", "1\n");
    write("b.csv", "1\n");
    load();
    fs::remove(folder_ / "a.csv");
    write("b.csv", "2\n");
    load();
    auto table = xslt::CodeLists();
    // A file holding "1\n" is one record of one field.
    EXPECT_EQ(table->at("a.csv"), (xslt::CodeList{{"1"}}));
    EXPECT_EQ(table->at("b.csv"), (xslt::CodeList{{"2"}}));
}

// Four threads read the table size while a pass of 200 lists runs; any size other than zero or 200
// would mean a reader saw a table still being filled.
TEST_F(CodeListLoading, ReadersSeeTheOldTableOrTheWholeNewOne) {
    constexpr int kLists = 200;
    for (int i = 0; i < kLists; ++i) {
        write("list" + std::to_string(1000 + i) + ".csv", "Code;Naam\n01;een\n02;twee\n");
    }
    std::atomic<bool> done{false};
    std::atomic<int> partial{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r) {
        readers.emplace_back([&] {
            while (!done.load()) {
                size_t size = xslt::CodeLists()->size();
                // Zero is the empty table published by SetUp, kLists the finished new one; both
                // are allowed.
                if (size != 0 && size != kLists) ++partial;
            }
        });
    }
    // Called directly instead of through load() because nothing is logged here and the readers
    // must run while the pass is still going.
    xslt::ReadAllCodelijsten();
    // Readers may stop before they ever see the new table; the size check after the join covers
    // the final state.
    done = true;
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(partial.load(), 0);
    EXPECT_EQ(xslt::CodeLists()->size(), static_cast<size_t>(kLists));
}

// A handle returned by CodeLists() keeps its table alive after another table is published, so a
// reader may go on using it.
TEST_F(CodeListLoading, ATableHeldByAReaderOutlivesThePublishing) {
    write("a.csv", "1\n");
    load();
    auto held = xslt::CodeLists();
    xslt::publishCodeLists(nullptr);
    EXPECT_TRUE(xslt::CodeLists()->empty());
    EXPECT_EQ(held->at("a.csv"), (xslt::CodeList{{"1"}}));
}

// Gnumeric gives every ROW record 256 columns. The data rows stop at their last text, and
// every kind of check answers as it does over rows padded to the full 256 columns.
TEST_F(CodeListLoading, GnumericDataRowsEndAtTheirLastText) {
    // The workbook fixture was written by Gnumeric; loading it must log nothing.
    fs::copy_file(kFixtures / "gnumeric-periods.xls", folder_ / "perioden.xls");
    EXPECT_EQ(load(), "");
    // A copy is taken so it can be compared with the padded table published later in the test.
    const xslt::CodeList trimmed = xslt::CodeLists()->at("perioden.xls");

    // The header row keeps all 256 columns its record claims, with text in only the first four;
    // the data rows below end at their last text.
    xslt::CodeListRow header(256);
    header[0] = "Code";
    header[1] = "Omschrijving";
    header[2] = "Ingangsdatum";
    header[3] = "Einddatum";
    // Row "03" keeps its empty second cell because text follows it, while rows "01" and "05" stop
    // early.
    const xslt::CodeList expected = {header,
                                     {"01", "Huishouden", "01-01-2015"},
                                     {"02", "Begeleiding", "01-01-2015", "31-12-2020"},
                                     {"03", "", "01-01-2021", "31-12-2021"},
                                     {"7", "zeven", "01-01-2019", "31-12-2019"},
                                     {"05", "Vervoer"}};
    EXPECT_EQ(trimmed, expected);

    // Builds one primary equals check of XPath //C with the given type against the given column of
    // perioden.xls, with error E1.
    auto equals = [](const std::string& type, const std::string& column) {
        return "<primaryCheck><codelijst>perioden.xls</codelijst><equals><xpath type=\"" + type +
               "\">//C</xpath><column>" + column + "</column></equals><error>E1</error>" +
               "</primaryCheck>";
    };
    // A date check of //D against the Ingangsdatum and Einddatum columns, both read with the
    // day-month-year layout.
    const std::string between =
        "<primaryCheck><codelijst>perioden.xls</codelijst><between><xpath>//D</xpath>"
        "<column pattern=\"02-01-2006\">Ingangsdatum</column>"
        "<column pattern=\"02-01-2006\">Einddatum</column></between><error>E2</error>"
        "</primaryCheck>";
    // The primary check matches the Code column; its secondary check then compares //E with the
    // Einddatum cell of the matched row only, with error E3.
    const std::string withSecundary =
        "<primaryCheck><codelijst>perioden.xls</codelijst><equals><xpath type=\"string\">//C"
        "</xpath><column>Code</column></equals><secundaryChecks><secundaryCheck><equals>"
        "<xpath type=\"string\">//E</xpath><column>Einddatum</column></equals>"
        "<error>E3</error></secundaryCheck></secundaryChecks><error>E1</error></primaryCheck>";
    auto message = [](const std::string& code, const std::string& date, const std::string& end) {
        return "<r><C>" + code + "</C><D>" + date + "</D><E>" + end + "</E></r>";
    };
    struct Case {
        const char* name;
        std::string check;
        std::string message;
        std::string error;
    };
    // In the cases, "empty header text finds the last column" works because an empty column name
    // matches the 252 empty header cells and the last of them is used, where no data row has text;
    // the start of row "05" is missing and reads as the empty text, so it is only reached, and
    // only fails, when no earlier row already holds the date.
    const std::vector<Case> cases = {
        {"code of a short row", equals("string", "Code"), message("05", "", ""), ""},
        {"code in no row", equals("string", "Code"), message("06", "", ""), "E1"},
        {"empty header text finds the last column", equals("string", ""), message("05", "", ""),
         "E1"},
        {"integer code", equals("integer", "Code"), message("7.9", "", ""), ""},
        {"integer column with texts", equals("integer", "Omschrijving"), message("7", "", ""),
         "Column is not an integer value in codelijst"},
        {"integer column past a short row", equals("integer", "Einddatum"), message("7", "", ""),
         "Column is not an integer value in codelijst"},
        {"open period of a short row", between, message("", "2030-06-01", ""), ""},
        {"closed period", between, message("", "2019-06-01", ""), ""},
        {"start past a short row's end", between, message("", "2010-01-01", ""),
         "Time before can not be parsed from codelist: parsing \"\" by layout \"02-01-2006\": "
         "cannot read \"\" as \"02\""},
        {"secondary column past the matched row's end", withSecundary,
         message("01", "", "31-12-2020"), "E3"},
        {"secondary column of a full row", withSecundary, message("02", "", "31-12-2020"), ""},
    };
    // RunDynamicCS reads constraints.xml from bin/<standard>/<release> below the root.
    fs::create_directories(root_ / "bin" / "iwmo" / "3.0");
    auto run = [&](const Case& c) {
        // Rewritten for each case; the run below reads the file anew on every call.
        std::ofstream(root_ / "bin" / "iwmo" / "3.0" / "constraints.xml")
            << "<constraints><bericht type=\"WMO301\"><primaryChecks>" << c.check
            << "</primaryChecks></bericht></constraints>";
        auto status = xslt::RunDynamicCS("WMO301", c.message, "iwmo", "3.0");
        // An empty result means every check passed, so a pass becomes the empty text.
        return status ? status->text : std::string();
    };
    std::vector<std::string> overTrimmed;
    for (const Case& c : cases) {
        overTrimmed.push_back(run(c));
        EXPECT_EQ(overTrimmed.back(), c.error) << c.name;
    }
    // A copy of the loaded table with every data row, from row 1 on, padded to 256 empty cells;
    // the header already has 256.
    auto padded = std::make_shared<xslt::CodeListTable>(*xslt::CodeLists());
    for (size_t r = 1; r < padded->at("perioden.xls").size(); ++r) {
        (*padded)["perioden.xls"][r].resize(256);
    }
    xslt::publishCodeLists(std::move(padded));
    // Every case must give the same text over the padded rows as over the cut rows, so cutting
    // rows changes no verdict.
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(run(cases[i]), overTrimmed[i]) << cases[i].name;
    }
}

// Every ROW record of a sheet claims all 65535 columns while the rows hold one text each:
// the data rows come out one cell long, instead of four billion empty texts.
TEST_F(CodeListLoading, RowRecordsClaimingEveryColumnOfEveryRow) {
    using namespace xlstest;
    std::vector<Bytes> records;
    // The counter is 32 bits wide because a 16-bit counter could never pass 65535 and the loop
    // would not end.
    for (uint32_t r = 0; r <= 65535; ++r) {
        const auto row = static_cast<uint16_t>(r);
        records.push_back(rowRecord(row, 0, 65535));
        // Row 0 carries the header text "Code"; every other row carries "x" in column 0 only.
        records.push_back(labelRecord(row, 0, r == 0 ? "Code" : "x"));
    }
    // Wraps the records as sheet Blad1 of the Workbook stream inside a compound file, using the
    // test builders.
    const std::vector<uint8_t> file =
        buildCfb({{u"Workbook", workbookStream({}, {{"Blad1", records}})}});
    std::ofstream(folder_ / "wide.xls", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));

    // Read directly, without a folder pass, so no bound from the loader applies.
    const xslt::CodeList rows = xslt::readWorkbookCodeList((folder_ / "wide.xls").string());
    // Rows 0 to 65535 inclusive give 65536 rows.
    ASSERT_EQ(rows.size(), 65536u);
    // The header keeps every claimed column, while each data row must come out as the single cell
    // "x".
    EXPECT_EQ(rows[0].size(), 65535u);
    EXPECT_EQ(rows[0][0], "Code");
    size_t otherRows = 0;
    for (size_t r = 1; r < rows.size(); ++r) {
        if (rows[r] != xslt::CodeListRow{"x"}) ++otherRows;
    }
    EXPECT_EQ(otherRows, 0u);
}

// Only the first sheet is read, from row 0 down to the first missing row; a sheet starting at row
// 1 and a file that does not exist both give an empty list.
TEST(WorkbookCodeList, FirstSheetFromRowZeroToTheFirstGap) {
    using Rows = xslt::CodeList;
    const std::pair<const char*, Rows> cases[] = {
        {"gaps.xls", {{"r0", "x"}, {"r1", "x"}, {"r2", "x"}}},
        {"fromrow1.xls", {}},
        // The header row keeps every column up to its LastCol; a data row ends at its last text.
        {"middle.xls", {{"a", "", "c"}, {"d"}}},
        {"twosheets.xls", {{"eerste"}}},
        {"missing.xls", {}},
    };
    for (const auto& [name, rows] : cases) {
        EXPECT_EQ(xslt::readWorkbookCodeList((kFixtures / name).string()), rows) << name;
    }
}

TEST(WorkbookCodeList, AListWithMoreCellsThanTheBoundIsRefusedWhole) {
    const std::string path = (kFixtures / "gaps.xls").string();  // three rows of two cells
    // Three rows of two cells are six cells, so a bound of six admits the list and a bound of five
    // refuses all of it rather than cutting it short.
    EXPECT_EQ(xslt::readWorkbookCodeList(path, 6).size(), 3u);
    EXPECT_TRUE(xslt::readWorkbookCodeList(path, 5).empty());
}

TEST(WorkbookCodeList, ShortRowsOfASpreadsheetProgram) {
    // Written by a spreadsheet program: rows without an end date end at their last cell.
    auto rows = xslt::readWorkbookCodeList(
        (fs::path(SORVANI_FIXTURES_DIR) / "program/bin/codelijsten/eenheden.xls").string());
    // At least three rows are required so the row indexes below stay valid.
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], (xslt::CodeListRow{"Code", "Omschrijving", "Ingangsdatum", "Einddatum"}));
    EXPECT_EQ(rows[1], (xslt::CodeListRow{"04", "uur", "01-01-2015"}));
}

}  // namespace
