/*
 * Tests workbook opening and the globals substream with BIFF streams built from records and packed
 * by buildCfb. Each test opens the bytes through openStream or OneSheet and reads texts back
 * through GetSheet, Row and Col. sstTexts shows shared-string entries as one row of LABELSST
 * cells. The cases cover refused and missing paths, the choice between two workbook streams, sheet
 * caching, FORMAT and XF records in BIFF5 and BIFF8, and SST strings split over CONTINUE records.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "workbook_helpers.h"

namespace {

using namespace xlstest;

// Writes the count into both 32-bit fields at the head of an SST record.
Bytes sstHead(uint32_t count) { return Bytes().u32(count).u32(count); }

// The shared strings as LABELSST cells of one row, column i holding entry i.
std::vector<std::string> sstTexts(const std::vector<Bytes>& records, uint32_t n) {
    std::vector<Bytes> cells;
    // Cell i of row 0 refers to entry i. n may exceed the table, as in WholeRecord, where index 4
    // of four entries reads empty.
    for (uint32_t i = 0; i < n; ++i) cells.push_back(labelSstRecord(0, static_cast<uint16_t>(i), i));
    OneSheet s(records, cells);
    // Uses columns rather than loaderRows because the row has no ROW record, so its LastCol is 0.
    return columns(s.sheet, 0, static_cast<int>(n));
}

TEST(WorkbookOpen, ContainerOutcomes) {
    // No workbook stream: no workbook and no error.
    auto none = xls::OpenReader(std::make_unique<ole2::MemorySource>(buildCfb({{u"Other", {1, 2, 3}}})), "");
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none.value(), nullptr);

    auto text = xls::OpenReader(std::make_unique<ole2::MemorySource>(std::vector<uint8_t>{'a', 'b'}), "");
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error().text, "not an excel file");

    // A directory, a device and a FIFO (whose open would wait for a writer) are refused.
    char dir[] = "/tmp/xlsfifoXXXXXX";
    // mkdtemp gives a fresh directory, which is itself the first refused path and holds the FIFO.
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string fifo = std::string(dir) + "/list.xls";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& notAFile : {std::string(dir), std::string("/dev/null"), fifo}) {
        auto refused = xls::Open(notAFile, "utf-16");
        EXPECT_FALSE(refused.ok()) << notAFile;
    }
    ::unlink(fifo.c_str());
    ::rmdir(dir);

    auto missing = xls::Open("/nonexistent/folder/list.xls", "utf-16");
    ASSERT_FALSE(missing.ok());
    // The error message must name the path and carry the system's text for a missing file.
    EXPECT_NE(missing.error().text.find("/nonexistent/folder/list.xls"), std::string::npos);
    EXPECT_NE(missing.error().text.find("No such file"), std::string::npos);
}

TEST(WorkbookOpen, LaterOfWorkbookAndBookWins) {
    auto first = workbookStream({}, {{"Eerste", {labelRecord(0, 0, "uit Workbook")}}});
    auto second = workbookStream({}, {{"Tweede", {labelRecord(0, 0, "uit Book")}}});
    // Book follows Workbook in the container, and the sheet name and cell show that Book is the
    // one parsed.
    auto wb = openBytes(buildCfb({{u"Workbook", first}, {u"Book", second}}));
    ASSERT_NE(wb, nullptr);
    EXPECT_EQ(wb->GetSheet(0)->Name, "Tweede");
    EXPECT_EQ(columns(wb->GetSheet(0), 0, 1), std::vector<std::string>{"uit Book"});
}

TEST(WorkbookOpen, BigStreamAndTrailingZeros) {
    // A stream over the cutoff, with zero bytes after its last record.
    std::vector<Bytes> cells;
    for (uint16_t r = 0; r < 600; ++r) cells.push_back(rkRecord(r, 0, 0, (uint32_t{r} << 2) | 2u));
    auto stream = workbookStream({}, {{"Blad", cells}});
    // 700 zero bytes follow the last record; they must add no rows, so the count stays 600.
    stream.resize(stream.size() + 700, 0);
    auto wb = openStream(stream);
    ASSERT_NE(wb, nullptr);
    auto* sheet = wb->GetSheet(0);
    EXPECT_EQ(sheet->rowCount(), 600u);
    EXPECT_EQ(sheet->Row(599)->Col(0), "599");
}

TEST(WorkbookSheets, GetSheetBoundsAndParsesOnce) {
    auto empty = openStream(workbookStream({}, {}));
    EXPECT_EQ(empty->GetSheet(0), nullptr);
    auto wb = openStream(workbookStream({}, {{"A", {labelRecord(0, 0, "x")}}, {"B", {}}}));
    EXPECT_EQ(wb->sheetCount(), 2u);
    EXPECT_EQ(wb->GetSheet(2), nullptr);
    EXPECT_EQ(wb->GetSheet(-1), nullptr);
    xls::WorkSheet* a = wb->GetSheet(0);
    ASSERT_NE(a, nullptr);
    xls::Row* row = a->Row(0);
    // The same pointers on a second call show the sheet and its rows are parsed once and kept.
    EXPECT_EQ(wb->GetSheet(0), a);
    EXPECT_EQ(a->Row(0), row);  // not read again
    EXPECT_EQ(wb->GetSheet(1)->Name, "B");
}

TEST(WorkbookGlobals, FormatsKeepTheLaterRecord) {
    // Both FORMAT records use index 164, and the later one is kept. The RK integer 367 shows
    // through XF 164 as a date: in the 1900 date system, serial 366 is 1900-12-31 and 367 is
    // 1901-01-01.
    OneSheet s({xfRecord(164), formatRecord(164, "0.00"), formatRecord(164, "yyyy-mm-dd")},
               {rkRecord(0, 0, 0, (367u << 2) | 2u)});
    EXPECT_EQ(s.wb->Formats.at(164).str, "yyyy-mm-dd");
    EXPECT_EQ(s.col(0, 0), "1901-01-01T00:00:00Z");
}

TEST(WorkbookGlobals, Biff5ReadsWindows1251AndOneByteFormatLengths) {
    // BIFF5: 16-byte XF records, FORMAT with a one-byte length, names and labels in
    // Windows-1251 whatever CODEPAGE says.
    Bytes format;
    // BIFF5 FORMAT body: index 164, a one-byte length of 10, then ten characters with no option
    // byte.
    format.u16(164).u8(10).ascii("dd-mm-yyyy");
    Bytes label;
    // BIFF5 LABEL: row 0, column 1, XF 0, length 3, then three single bytes with no option byte.
    label.u16(0).u16(1).u16(0).u16(3).u8(0xC0).u8(0xFF).u8(0xA8);
    auto stream = workbookStream(
        {record(0x0042, Bytes().u16(1252)), xfRecord(0, true), xfRecord(164, true), record(0x041E, format)},
        {{"Blad", {rowRecord(0, 0, 2), rkRecord(0, 0, 1, (367u << 2) | 2u), record(0x0204, label)}}},
        0x0500);
    auto wb = openStream(stream, u"Book");
    ASSERT_NE(wb, nullptr);
    EXPECT_TRUE(wb->Is5ver);
    EXPECT_EQ(wb->Xfs.size(), 2u);
    EXPECT_EQ(wb->Formats.at(164).str, "dd-mm-yyyy");
    EXPECT_EQ(loaderRows(wb->GetSheet(0)), Rows({{"1901-01-01T00:00:00Z", "\u0410\u044f\u0401"}}));
}

TEST(SharedStrings, WholeRecord) {
    Bytes sst = sstHead(4);
    sst.u16(0).raw(compressed("").v);  // empty first string
    sst.u16(3).raw(compressed("abc").v);
    sst.u16(2).raw(wide(u"\u00e9\u4e2d").v);
    sst.u16(3).u8(0).ascii("\xe9t\xe9");  // Latin-1 bytes
    EXPECT_EQ(sstTexts({record(0x00FC, sst)}, 5),
              std::vector<std::string>({"", "abc", "\u00e9\u4e2d", "\u00e9t\u00e9", ""}));
}

TEST(SharedStrings, StringsRunOnOverContinueRecords) {
    struct Case {
        const char* name;
        Bytes continued;  // what the CONTINUE record holds of the second string
    };
    const Case cases[] = {
        {"wide rest", Bytes().u8(1).utf16(u"EFGHIJ")},
        {"rest as single bytes", Bytes().u8(0).ascii("EFGHIJ")},
    };
    // The second string declares 10 characters, but the SST holds only 4 wide ones. The CONTINUE
    // starts with a new option byte for the other 6, and the third string follows inside it.
    for (const Case& c : cases) {
        Bytes sst = sstHead(3);
        sst.u16(1).raw(compressed("x").v);
        sst.u16(10).raw(wide(u"ABCD").v);  // 4 of 10 characters
        Bytes cont = c.continued;
        cont.u16(1).raw(compressed("z").v);
        EXPECT_EQ(sstTexts({record(0x00FC, sst), record(0x003C, cont)}, 3),
                  std::vector<std::string>({"x", "ABCDEFGHIJ", "z"}))
            << c.name;
    }
}

TEST(SharedStrings, RichRunsAndPhoneticBlocksAreSkipped) {
    // Two runs, cut after the third character; the CONTINUE holds the rest and the 8 run bytes.
    Bytes sst = sstHead(3);
    // Option 0x08 puts a run count of 2 before the characters; the six-character string stops
    // after "abc".
    sst.u16(6).u8(0x08).u16(2).ascii("abc");
    Bytes cont;
    // The rest opens with option byte 0, then "def" and two 4-byte runs, which are skipped.
    cont.u8(0).ascii("def").u32(0x00010000).u32(0x00030001);
    // Option 0x04 puts a 32-bit phonetic size of 3 after the run-free header; the 3 bytes after
    // "ok" are skipped.
    cont.u16(2).u8(0x04).u32(3).ascii("ok").zeros(3);  // phonetic block of 3 bytes
    cont.u16(1).raw(compressed("z").v);
    EXPECT_EQ(sstTexts({record(0x00FC, sst), record(0x003C, cont)}, 3),
              std::vector<std::string>({"abcdef", "ok", "z"}));
}

TEST(SharedStrings, ContinueBeginningInsideTheRuns) {
    // All characters of the first string in the SST record, its runs in the CONTINUE (whole,
    // then cut in the middle of the runs).
    for (size_t runBytesInSst : {size_t{0}, size_t{4}}) {
        Bytes sst = sstHead(2);
        sst.u16(3).u8(0x08).u16(2).ascii("abc").zeros(runBytesInSst);
        Bytes cont;
        // The remaining 8 - runBytesInSst run bytes open the CONTINUE with no option byte before
        // them.
        cont.zeros(8 - runBytesInSst);
        cont.u16(2).raw(compressed("de").v);
        EXPECT_EQ(sstTexts({record(0x00FC, sst), record(0x003C, cont)}, 2),
                  std::vector<std::string>({"abc", "de"}))
            << runBytesInSst;
    }
}

TEST(SharedStrings, ContinueAfterAnotherRecordIsIgnored) {
    Bytes sst = sstHead(1);
    sst.u16(1).raw(compressed("a").v);
    Bytes cont;
    cont.u16(1).raw(compressed("b").v);
    // Another record stands between SST and CONTINUE, so the CONTINUE is not joined and entry 0
    // stays "a".
    EXPECT_EQ(sstTexts({record(0x00FC, sst), record(0x0042, Bytes().u16(1252)), record(0x003C, cont)}, 1),
              std::vector<std::string>({"a"}));
}

TEST(SharedStrings, CountBeyondTheStreamAllocatesNothing) {
    Bytes sst;
    // Both counts claim 0xFFFFFFFF entries while the record holds two strings; sstCount must stay
    // small.
    sst.u32(0xFFFFFFFF).u32(0xFFFFFFFF);
    sst.u16(1).raw(compressed("a").v);
    sst.u16(1).raw(compressed("b").v);
    // Index 1 reads "b", and index 0xFFFFFFF0, past both entries, reads empty.
    OneSheet s({record(0x00FC, sst)}, {labelSstRecord(0, 0, 1), labelSstRecord(0, 1, 0xFFFFFFF0)});
    ASSERT_NE(s.wb, nullptr);
    EXPECT_LT(s.wb->sstCount(), 1000u);
    EXPECT_EQ(columns(s.sheet, 0, 2), std::vector<std::string>({"b", ""}));
}

TEST(SharedStrings, LongTableOverManyContinueRecords) {
    // 3000 strings of 20 characters: about 70 KB, so nine CONTINUE records, cut wherever
    // the 8224-byte limit falls, even inside a string (which then goes on with a new option
    // byte).
    std::vector<std::string> expected;
    Bytes all;
    for (int i = 0; i < 3000; ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "string-%05d-abcdefg", i);
        expected.emplace_back(buf);
    }
    std::vector<Bytes> records;
    Bytes current = sstHead(3000);
    bool first = true;
    for (const std::string& s : expected) {
        Bytes str;
        str.u16(static_cast<uint32_t>(s.size())).u8(0).ascii(s);
        size_t at = 0;
        while (at < str.size()) {
            // room is what the current record can still take under the 8224-byte limit.
            size_t room = 8224 - current.size();
            // Closes a full record. A string is also not begun in fewer than 4 bytes, which could
            // not hold its length, option byte and a first character.
            if (room == 0 || (at == 0 && room < 4)) {
                records.push_back(record(first ? 0x00FC : 0x003C, current));
                first = false;
                current = Bytes();
                if (at > 0) current.u8(0);  // the rest of a cut string opens with an option byte
                continue;
            }
            size_t n = std::min(room, str.size() - at);
            current.v.insert(current.v.end(), str.v.begin() + static_cast<long>(at),
                             str.v.begin() + static_cast<long>(at + n));
            at += n;
        }
    }
    // Flushes the last, partly filled record.
    records.push_back(record(first ? 0x00FC : 0x003C, current));
    ASSERT_GE(records.size(), 9u);
    OneSheet s(records, {labelSstRecord(0, 0, 0), labelSstRecord(0, 1, 1234), labelSstRecord(0, 2, 2999)});
    EXPECT_EQ(s.wb->sstCount(), 3000u);
    // Checks every entry through sstEntry, then three of them again through LABELSST cells.
    for (uint32_t i = 0; i < 3000; ++i) ASSERT_EQ(s.wb->sstEntry(i), expected[i]) << i;
    EXPECT_EQ(columns(s.sheet, 0, 3), std::vector<std::string>({expected[0], expected[1234], expected[2999]}));
}

}  // namespace
