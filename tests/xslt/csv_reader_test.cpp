/*
 * Tests the CSV reader: readCsv splits text into records of fields separated by semicolons, with
 * double quotes around fields that hold separators, quotes or line breaks. A result is either the
 * records or an error text that says where the text breaks the rules. readCsvFile reads a file the
 * same way, refuses anything that is not a regular file, and puts the path in front of any error.
 */
#include "xslt/csv_reader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using Rows = xslt::CsvRecords;

struct ReadCase {
    const char* name;
    std::string content;
    Rows rows;
};

// Only "\n" or "\r\n" ends a line, and a carriage return alone is kept inside a field unless it
// ends the file; empty lines are skipped, but a line of blanks is a record; no trimming, comment
// handling or character-set conversion takes place, and the byte-order mark stays part of the
// first field; inside quotes a CRLF becomes a single line feed and an empty line is kept.
TEST(ReadCsv, ReadsRecordsAsWritten) {
    const ReadCase cases[] = {
        {"lf", "a;b\nc;d\n", {{"a", "b"}, {"c", "d"}}},
        {"crlf", "a;b\r\nc;d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"no final line feed", "a;b\nc;d", {{"a", "b"}, {"c", "d"}}},
        {"carriage return at the end of the file", "a;b\nc;d\r", {{"a", "b"}, {"c", "d"}}},
        {"lone carriage return inside a line stays", "a\rx;b\n", {{"a\rx", "b"}}},
        {"empty lines are skipped", "\n\na;b\n\r\n\nc;d\n\n", {{"a", "b"}, {"c", "d"}}},
        {"a line of blanks is a record", "  \n \n", {{"  "}, {" "}}},
        {"blanks are not trimmed", " a ; b\n", {{" a ", " b"}}},
        {"empty fields", ";\n;\n", {{"", ""}, {"", ""}}},
        {"byte-order mark stays in the first field", "\xEF\xBB\xBF" "code;x\n",
         {{"\xEF\xBB\xBF" "code", "x"}}},
        {"no character-set conversion", "caf\xE9;\xFF\n", {{"caf\xE9", "\xFF"}}},
        {"quoted fields", "01;\"a;b\";\"say \"\"hi\"\"\"\n", {{"01", "a;b", "say \"hi\""}}},
        {"quoted field over lf", "\"a\nb\";c\n", {{"a\nb", "c"}}},
        {"quoted field over crlf becomes one line feed", "\"a\r\nb\";c\r\n", {{"a\nb", "c"}}},
        {"quoted field keeps an empty line", "\"a\n\nb\"\n", {{"a\n\nb"}}},
        {"quoted field at the end of the file", "x;\"y\"", {{"x", "y"}}},
        {"empty quoted field", "\"\";\"\"\n", {{"", ""}}},
        {"hash is no comment", "#a;b\n", {{"#a", "b"}}},
        {"empty file", "", {}},
        {"only line ends", "\r\n\n", {}},
    };
    for (const auto& c : cases) {
        auto rows = xslt::readCsv(c.content);
        ASSERT_TRUE(rows.ok()) << c.name << ": " << rows.error().text;
        EXPECT_EQ(*rows, c.rows) << c.name;
    }
}

// Refused are a quote inside an unquoted field, a blank before an opening quote, anything but a
// separator or line end after a closing quote, a quote left open at the end, and any record whose
// field count differs from the first record's.
TEST(ReadCsv, RefusesWhatBreaksTheRules) {
    const std::pair<const char*, std::string> cases[] = {
        {"quote inside an unquoted field", "a;b\"c\n"},
        {"blank before an opening quote", "a; \"b\"\n"},
        {"quote in a quoted field followed by another character", "\"a\"b;c\n"},
        {"quoted field still open at the end of the file", "a;\"b\nc\n"},
        {"quoted field open at the end without line feed", "\"abc"},
        {"third record one field short", "a;b;c\nd;e;f\ng;h\n"},
        {"later record one field more", "a\nb;c\n"},
    };
    for (const auto& [name, content] : cases) {
        auto rows = xslt::readCsv(content);
        EXPECT_FALSE(rows.ok()) << name;
    }
}

TEST(ReadCsv, ErrorTextsSayWhere) {
    auto quote = xslt::readCsv("a;b\nc;d\"e\n");
    ASSERT_FALSE(quote.ok());
    EXPECT_EQ(quote.error().text, "line 2, column 4: double quote in an unquoted field");
    auto count = xslt::readCsv("a;b;c\nd;e;f\ng;h\n");
    ASSERT_FALSE(count.ok());
    // The count error names the line and both field counts.
    EXPECT_EQ(count.error().text, "line 3: record has 2 field(s), the first record 3");
}

class CsvFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir_ = std::filesystem::temp_directory_path() /
               ("csv_reader_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(CsvFile, ReadsARegularFileAndRefusesOthers) {
    std::ofstream(dir_ / "list.csv") << "code;name\r\n01;een\r\n";
    auto rows = xslt::readCsvFile((dir_ / "list.csv").string());
    ASSERT_TRUE(rows.ok()) << rows.error().text;
    EXPECT_EQ(*rows, (Rows{{"code", "name"}, {"01", "een"}}));

    // A missing file and a folder whose name ends in ".csv" are both refused.
    EXPECT_FALSE(xslt::readCsvFile((dir_ / "missing.csv").string()).ok());
    std::filesystem::create_directory(dir_ / "folder.csv");
    EXPECT_FALSE(xslt::readCsvFile((dir_ / "folder.csv").string()).ok());
    // A pipe without a writer must not block the reader.
    ASSERT_EQ(::mkfifo((dir_ / "pipe.csv").c_str(), 0600), 0);
    auto pipe = xslt::readCsvFile((dir_ / "pipe.csv").string());
    ASSERT_FALSE(pipe.ok());
    // The pipe is refused by the check for a regular file, before any read that could wait for a
    // writer.
    EXPECT_NE(pipe.error().text.find("not a regular file"), std::string::npos);
}

TEST_F(CsvFile, ErrorNamesTheFile) {
    std::ofstream(dir_ / "bad.csv") << "a;b\nc\n";
    auto rows = xslt::readCsvFile((dir_ / "bad.csv").string());
    ASSERT_FALSE(rows.ok());
    // The path is followed by ": " and then the same text readCsv gives.
    EXPECT_EQ(rows.error().text,
              (dir_ / "bad.csv").string() + ": line 2: record has 1 field(s), the first record 2");
}

}  // namespace
