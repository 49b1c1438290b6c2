#include "xslt/codelists.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "xslt/codelist_workbook.h"
#include "xslt/engine.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(SORVANI_FIXTURES_DIR) / "codelists";

class CodeListLoading : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("codelists_test_" + std::to_string(::getpid()));
        folder_ = root_ / "bin" / "codelijsten";
        fs::create_directories(folder_);
        xslt::SetRootDir(root_.string());
        xslt::publishCodeLists(nullptr);
    }
    void TearDown() override {
        xslt::publishCodeLists(nullptr);
        fs::remove_all(root_);
    }
    void write(const std::string& name, const std::string& content) {
        std::ofstream(folder_ / name, std::ios::binary) << content;
    }
    // Loads the folder and returns what the pass logged.
    std::string load() {
        testing::internal::CaptureStderr();
        xslt::ReadAllCodelijsten();
        return testing::internal::GetCapturedStderr();
    }
    static size_t lines(const std::string& log) {
        return static_cast<size_t>(std::count(log.begin(), log.end(), '\n'));
    }

    fs::path root_;
    fs::path folder_;
};

TEST_F(CodeListLoading, EveryEntryOfTheFolderButConstraints) {
    write("a.csv", "Code;Naam\r\n01;een\r\n\r\n02;\"twee; of \"\"2\"\"\"\r\n");
    fs::copy_file(kFixtures / "gaps.xls", folder_ / "b.xls");
    write("c.txt", "Code;Naam\n01;een\n");
    write("constraints.xml", "<constraints/>");
    fs::create_directory(folder_ / "old");
    write("LIST.CSV", "a;b\n");
    write("list.xlsx", "a;b\n");
    write("listcsv", "a;b\n");
    write("ab", "a;b\n");
    write("x", "a;b\n");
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
    EXPECT_EQ(table->size(), expected.size());
    for (const auto& [name, rows] : expected) {
        auto found = table->find(name);
        ASSERT_NE(found, table->end()) << name;
        EXPECT_EQ(found->second, rows) << name;
    }
    EXPECT_EQ(table->count("constraints.xml"), 0u);
}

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

TEST_F(CodeListLoading, FolderThatCannotBeListed) {
    fs::remove_all(folder_);
    std::string log = load();
    EXPECT_EQ(lines(log), 1u);
    EXPECT_NE(log.find("No codelijsten found " + folder_.string() + "\n"), std::string::npos)
        << log;
    EXPECT_TRUE(xslt::CodeLists()->empty());
}

TEST_F(CodeListLoading, ALaterPassReplacesAndKeeps) {
    write("a.csv", "1\n");
    write("b.csv", "1\n");
    load();
    fs::remove(folder_ / "a.csv");
    write("b.csv", "2\n");
    load();
    auto table = xslt::CodeLists();
    EXPECT_EQ(table->at("a.csv"), (xslt::CodeList{{"1"}}));
    EXPECT_EQ(table->at("b.csv"), (xslt::CodeList{{"2"}}));
}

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
                if (size != 0 && size != kLists) ++partial;
            }
        });
    }
    xslt::ReadAllCodelijsten();
    done = true;
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(partial.load(), 0);
    EXPECT_EQ(xslt::CodeLists()->size(), static_cast<size_t>(kLists));
}

TEST_F(CodeListLoading, ATableHeldByAReaderOutlivesThePublishing) {
    write("a.csv", "1\n");
    load();
    auto held = xslt::CodeLists();
    xslt::publishCodeLists(nullptr);
    EXPECT_TRUE(xslt::CodeLists()->empty());
    EXPECT_EQ(held->at("a.csv"), (xslt::CodeList{{"1"}}));
}

TEST(WorkbookCodeList, FirstSheetFromRowZeroToTheFirstGap) {
    using Rows = xslt::CodeList;
    const std::pair<const char*, Rows> cases[] = {
        {"gaps.xls", {{"r0", "x"}, {"r1", "x"}, {"r2", "x"}}},
        {"fromrow1.xls", {}},
        {"middle.xls", {{"a", "", "c"}, {"d", "", ""}}},
        {"twosheets.xls", {{"eerste"}}},
        {"missing.xls", {}},
    };
    for (const auto& [name, rows] : cases) {
        EXPECT_EQ(xslt::readWorkbookCodeList((kFixtures / name).string()), rows) << name;
    }
}

TEST(WorkbookCodeList, ShortRowsOfASpreadsheetProgram) {
    // Written by a spreadsheet program: rows without an end date end at their last cell.
    auto rows = xslt::readWorkbookCodeList(
        (fs::path(SORVANI_FIXTURES_DIR) / "program/bin/codelijsten/eenheden.xls").string());
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], (xslt::CodeListRow{"Code", "Omschrijving", "Ingangsdatum", "Einddatum"}));
    EXPECT_EQ(rows[1], (xslt::CodeListRow{"04", "uur", "01-01-2015"}));
}

}  // namespace
