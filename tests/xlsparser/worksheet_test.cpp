/*
 * Tests how worksheet records become rows and column texts, using one-sheet workbooks from
 * OneSheet. Cells are filed by their first column, and MULRK, MULBLANK and HLINK records may span
 * further columns. A column's text comes from the cell filed at it, else from the first span by
 * filing column that holds it. textByScan restates that rule so whole rows can be compared with
 * Row::Col. Other tests cover ROW bounds, hyperlink texts, nested substream ends, malformed
 * records and rows of tens of thousands of cells.
 */
#include <gtest/gtest.h>

#include "workbook_helpers.h"

namespace {

using namespace xlstest;

// Sixteen bytes that follow the HLINK header in fileLink and in the malformed file-path case.
const std::vector<uint8_t> kFileMoniker = {0x03, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                           0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

Bytes fileLink(uint16_t row, uint16_t col, const std::u16string& path) {
    Bytes b = hlinkHead(row, row, col, col, 0x01);
    // Flags 0x01, the moniker bytes, a 4-byte short name "a.x" with its zero, and 24 zero bytes.
    b.raw(kFileMoniker).u16(0).u32(4).ascii("a.x").u8(0).zeros(24);
    if (path.empty()) {
        b.u32(0);
    } else {
        // For a 16-unit path the block size is 6 + 32 = 38, then the byte length 32, a 16-bit 3,
        // and the units.
        b.u32(static_cast<uint32_t>(6 + 2 * path.size())).u32(static_cast<uint32_t>(2 * path.size())).u16(3).utf16(path);
    }
    return record(0x01B8, b);
}

TEST(Sheet, RowRecordsAndCells) {
    // A ROW record's third argument becomes LastCol, one past the last column. Rows 0, 1 and 3 get
    // 3, 2 and 1 columns, and missing row 5 ends loaderRows.
    OneSheet s({}, {labelRecord(0, 0, "a"), labelRecord(0, 2, "c"), rowRecord(0, 0, 3),
                    rowRecord(1, 0, 2), labelRecord(2, 0, "only cells"), rowRecord(3, 0, 1),
                    labelRecord(4, 0, "after gap")});
    // The ROW record after its cells keeps them; row 2 has no ROW record, so no columns.
    EXPECT_EQ(loaderRows(s.sheet), Rows({{"a", "", "c"}, {"", ""}, {}, {""}, {}}));
    // Row 2 exists through its label yet reports LastCol 0; rows outside 0 to 65535 and missing
    // rows give nullptr.
    EXPECT_EQ(s.sheet->Row(0)->FirstCol(), 0);
    EXPECT_EQ(s.sheet->Row(2)->LastCol(), 0);
    EXPECT_EQ(s.sheet->Row(65536), nullptr);
    EXPECT_EQ(s.sheet->Row(-1), nullptr);
    EXPECT_EQ(s.sheet->Row(5), nullptr);
}

TEST(Sheet, GapsEndTheLoaderAndLaterRowReplacesItsBounds) {
    // Row 0 is missing, so loaderRows stops at once. The second ROW for row 1 widens it to 2
    // columns and keeps the label.
    OneSheet s({}, {rowRecord(1, 0, 1), labelRecord(1, 0, "x"), rowRecord(1, 0, 2)});
    EXPECT_EQ(loaderRows(s.sheet), Rows{});  // no row 0
    EXPECT_EQ(s.sheet->Row(1)->LastCol(), 2);
    EXPECT_EQ(s.col(1, 0), "x");
}

TEST(Sheet, CellOfItsOwnWinsOverSpanningCells) {
    Bytes mulrk;
    // MULRK at row 0, columns 2 to 4, with XF 0 and values 0x32, 0x36 and 0x3A; dropping the two
    // flag bits gives the integers 12, 13 and 14.
    mulrk.u16(0).u16(2).u16(0).u32(0x00000032).u16(0).u32(0x00000036).u16(0).u32(0x0000003A).u16(4);
    // The RK filed at column 3 holds 0x7E, which is 31, and wins over the MULRK's 13 there.
    OneSheet s({xfRecord(0)}, {record(0x00BD, mulrk), rkRecord(0, 3, 0, 0x0000007E)});
    EXPECT_EQ(columns(s.sheet, 0, 6), std::vector<std::string>({"", "", "12", "31", "14", ""}));
}

TEST(Sheet, CellsWithoutTextAndUnknownRecords) {
    const Bytes formula = record(0x0006, Bytes().u16(0).u16(0).u16(0).f64(1).u16(0).u32(0).u16(0));
    const Bytes boolerr = record(0x0205, Bytes().u16(0).u16(1).u16(0).u8(1).u8(0));
    const Bytes dimensions = record(0x0200, Bytes().u32(0).u32(1).u16(0).u16(3).u16(0));
    // FORMULA, BOOLERR and DIMENSIONS give no text, so columns 0 and 1 stay empty while the ROW
    // keeps three columns.
    OneSheet s({}, {rowRecord(0, 0, 3), dimensions, formula, boolerr, labelRecord(0, 2, "c")});
    EXPECT_EQ(loaderRows(s.sheet), Rows({{"", "", "c"}}));
}

TEST(Sheet, HyperlinksReplaceTheirCellAndSpanColumnsAndRows) {
    // The link over row 0, columns 1 to 3, replaces the label filed at column 1 but not the one
    // filed at column 3; row 1 gets the link in all three.
    OneSheet s({}, {rowRecord(0, 0, 4), labelRecord(0, 1, "tekst"), labelRecord(0, 3, "eigen"),
                    urlLinkRecord(0, 1, 1, 3, u"Site", u"https://a.example/x?y=1"),
                    urlLinkRecord(2, 2, 0, 0, u"", u"http://b.example"), fileLink(3, 0, u"C:\\map\\lijst.xls"),
                    fileLink(4, 0, u"")});
    const std::string d = "Site(https://a.example/x?y=1)";
    EXPECT_EQ(columns(s.sheet, 0, 4), std::vector<std::string>({"", d, d, "eigen"}));
    EXPECT_EQ(columns(s.sheet, 1, 4), std::vector<std::string>({"", d, d, d}));
    // A link reads as its description, then the address in parentheses; an empty description
    // leaves only the parenthesised address.
    EXPECT_EQ(s.col(2, 0), "(http://b.example)");
    // A file link shows its path, not the short name "a.x"; with no path its text is empty.
    EXPECT_EQ(s.col(3, 0), "C:\\map\\lijst.xls");
    EXPECT_EQ(s.col(4, 0), "");
}

TEST(Sheet, HyperlinkToTheLastRowEndsItsFiling) {
    OneSheet s({}, {urlLinkRecord(65533, 65535, 0, 0, u"d", u"u"), labelRecord(5, 0, "after")});
    EXPECT_EQ(s.col(65535, 0), "d(u)");
    EXPECT_EQ(s.col(65533, 0), "d(u)");
    EXPECT_EQ(s.col(5, 0), "after");
    // The count of 4 is rows 65533 to 65535 plus row 5.
    EXPECT_EQ(s.sheet->rowCount(), 4u);
}

TEST(Sheet, NestedChartEofEndsTheSheet) {
    // A BOF of type 0x20 opens a nested substream. Its EOF ends the sheet, so the link and label
    // after it are never filed.
    const Bytes chartBof = record(0x0809, Bytes().u16(0x0600).u16(0x20).u32(0).u32(0).u32(0));
    OneSheet s({}, {labelRecord(0, 0, "voor"), chartBof, record(0x000A, Bytes()),
                    urlLinkRecord(0, 0, 0, 0, u"d", u"u"), labelRecord(1, 0, "na")});
    EXPECT_EQ(s.col(0, 0), "voor");
    EXPECT_EQ(s.sheet->Row(1), nullptr);
}

TEST(Sheet, StreamWithoutEofKeepsItsRows) {
    // Stdout is captured because a stream ending without EOF prints a message; either text is
    // accepted.
    testing::internal::CaptureStdout();
    OneSheet s({}, {labelRecord(0, 0, "a"), labelRecord(1, 0, "b")}, 0x0600, /*eof=*/false);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(s.col(1, 0), "b");
    EXPECT_TRUE(out == "EOF\n" || out == "unexpected EOF\n") << out;
}

TEST(Sheet, MalformedRecordsReadNothingOutsideThemselves) {
    // Each record lies about its contents; the record after it must still be read.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"short MULRK", record(0x00BD, Bytes().u16(0).u16(0).u16(0))},
        {"empty MULBLANK", record(0x00BE, Bytes())},
        {"MULRK with remainder", record(0x00BD, Bytes().u16(0).u16(0).u16(0).u32(2).u16(9).u16(1))},
        {"LABEL longer than its record", record(0x0204, Bytes().u16(0).u16(0).u16(0).u16(500).u8(0).ascii("ab"))},
        {"LABEL wide and cut", record(0x0204, Bytes().u16(0).u16(0).u16(0).u16(5).u8(1).u16('a').u8('b'))},
        {"LABEL with rich runs", record(0x0204, Bytes().u16(0).u16(0).u16(0).u16(1).u8(8).u16(40).ascii("a"))},
        {"HLINK with huge counts", record(0x01B8, hlinkHead(0, 0, 0, 0, 0x97).u32(0x7FFFFFFF).utf16(u"ab"))},
        {"HLINK URL length past its end", record(0x01B8, hlinkHead(0, 0, 0, 0, 0x01).raw(kUrlMoniker).u32(0xFFFFFFF0))},
        {"HLINK with zero counts", record(0x01B8, hlinkHead(0, 0, 0, 0, 0x9F).u32(0).u32(0).raw(kUrlMoniker).u32(0).u32(0))},
        {"HLINK file path past its end", record(0x01B8, hlinkHead(0, 0, 0, 0, 0x01).raw(kFileMoniker).u16(0).u32(0xFFFF0000))},
        {"HLINK backwards range", record(0x01B8, hlinkHead(9, 2, 7, 1, 0))},
        {"truncated RK", record(0x027E, Bytes().u16(0).u16(0).u16(0))},
        {"truncated NUMBER", record(0x0203, Bytes().u16(0).u16(0))},
        {"empty ROW", record(0x0208, Bytes())},
        {"LABELSST past the table", labelSstRecord(0, 0, 77)},
    };
    for (const auto& [name, bad] : cases) {
        // Each bad record is followed by a label at row 3, which must still read "next".
        OneSheet s({}, {bad, labelRecord(3, 0, "next")});
        ASSERT_NE(s.sheet, nullptr) << name;
        EXPECT_EQ(s.col(3, 0), "next") << name;
        for (int c = 0; c < 4; ++c) (void)s.col(0, c);  // any text, no crash
    }
}

// Column text by its plain definition: the cell filed at c, else the first cell in order
// of first column whose span holds c.
std::string textByScan(const xls::Row& row, const xls::WorkBook& wb, uint16_t c) {
    for (const auto& [first, cell] : row.cols()) {
        if (first == c) return xls::textAt(cell, wb, 0);
    }
    // Only when no cell is filed at c does the scan take the first span holding c, with c - first
    // choosing the entry.
    for (const auto& [first, cell] : row.cols()) {
        if (first <= c && c <= xls::LastCol(cell)) return xls::textAt(cell, wb, size_t{c} - first);
    }
    return {};
}

TEST(Sheet, OverlappingSpansAnswerByTheirFirstColumn) {
    // Column 3 has no cell of its own, and the MULBLANK at 0 is its first span, so it is empty.
    // Column 9 takes the link at 4 before the MULRK at 8. Column 11 takes the MULRK at 8 before
    // the link at 10, but that MULRK has a single entry, so the text is empty.
    OneSheet s({xfRecord(0)},
               {rowRecord(0, 0, 22),
                mulblankRecord(0, 0, 3, 4),                   // 0 ... 3, all empty
                mulrkRecord(0, 2, 6, {12, 13, 14, 15, 16}),   // 2 ... 6, under the blanks at 2 and 3
                labelRecord(0, 5, "L"),
                mulrkRecord(0, 8, 12, {99}),                  // 8 ... 12 with one entry only
                urlLinkRecord(0, 0, 4, 9, u"d", u"u"),        // 4 ... 9, reaches past the MULRK at 8
                urlLinkRecord(0, 0, 10, 11, u"e", u"v"),      // 10 ... 11, behind the MULRK at 8
                urlLinkRecord(0, 0, 14, 13, u"", u"w"),       // backwards: its first column only
                labelRecord(0, 20, "end")});
    const std::vector<std::string> expected = {
        "", "", "12", "", "d(u)", "L", "16", "d(u)", "99", "d(u)", "e(v)",
        "", "", "", "", "", "", "", "", "", "end", ""};
    EXPECT_EQ(columns(s.sheet, 0, 22), expected);

    const xls::Row* row = s.sheet->Row(0);
    ASSERT_NE(row, nullptr);
    // Columns 22 to 39 lie past LastCol and must agree with the scan too.
    for (uint16_t c = 0; c < 40; ++c) EXPECT_EQ(row->Col(c), textByScan(*row, *s.wb, c)) << c;
}

TEST(Sheet, SpansOfManyRowsAgreeWithAPlainScan) {
    // Rows of spans that nest, overlap and run backwards, each read against the plain scan.
    std::vector<Bytes> records;
    uint32_t seed = 7;
    // A linear congruential generator with a fixed seed, so every run builds the same records.
    auto next = [&seed](uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    for (uint16_t r = 0; r < 40; ++r) {
        for (int k = 0; k < 12; ++k) {
            const auto first = static_cast<uint16_t>(next(60));
            // last ranges from first - 5 to first + 24, modulo 65536, so some spans run backwards
            // or wrap; first 3 with a draw of 0 gives 65534.
            const auto last = static_cast<uint16_t>(first + next(30) - 5);
            switch (next(4)) {
                case 0:
                    records.push_back(mulrkRecord(r, first, last, {next(1000), next(1000), next(1000)}));
                    break;
                case 1:
                    records.push_back(urlLinkRecord(r, r, first, last, u"t",
                                              std::u16string(1, static_cast<char16_t>(u'a' + k))));
                    break;
                case 2:
                    records.push_back(mulblankRecord(r, first, last, 2));
                    break;
                default:
                    // A single RK at first; (v << 2) | 2 stores v as an integer.
                    records.push_back(rkRecord(r, first, 0, (next(1000) << 2) | 2));
                    break;
            }
        }
    }
    OneSheet s({xfRecord(0)}, records);
    for (int r = 0; r < 40; ++r) {
        const xls::Row* row = s.sheet->Row(r);
        ASSERT_NE(row, nullptr) << r;
        // Each of columns 0 to 99 is compared, past the largest first column of 59.
        for (uint16_t c = 0; c < 100; ++c) {
            EXPECT_EQ(row->Col(c), textByScan(*row, *s.wb, c)) << "row " << r << " column " << c;
        }
    }
}

TEST(Sheet, RowOfManyCellsIsReadColumnByColumnInLittleTime) {
    // 32768 one-column cells at the even columns of a row that claims every column: the odd
    // columns are each answered by a search among the cells, not a walk over them.
    std::vector<Bytes> records = {rowRecord(0, 0, 65535)};
    for (uint32_t c = 0; c < 65536; c += 2) {
        // Even columns only, each holding its own column number as an integer RK.
        records.push_back(rkRecord(0, static_cast<uint16_t>(c), 0, (c << 2) | 2));
    }
    OneSheet s({xfRecord(0)}, records);
    const xls::Row* row = s.sheet->Row(0);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->cols().size(), 32768u);
    size_t mismatches = 0;
    // Counts mismatches so a failure reports one line, not thousands. LastCol 65535 stops the loop
    // at 65534, so column 65535 is checked separately.
    for (int c = 0; c < row->LastCol(); ++c) {
        const std::string expected = c % 2 == 0 ? std::to_string(c) : "";
        if (row->Col(c) != expected) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(row->Col(65534), "65534");
    EXPECT_EQ(row->Col(65535), "");
}

TEST(Sheet, RowsFiledFromTheirLastColumnToTheirFirstReadWhole) {
    // Every column of two rows, the last column first: each cell lands before all cells
    // filed so far, which an insert in place pays for with a move of all of them.
    std::vector<Bytes> records;
    for (uint16_t r = 0; r < 2; ++r) {
        records.push_back(rowRecord(r, 0, 65535));
        // Runs c down from 65535 to 0; each RK holds c + r, so the two rows differ.
        for (uint32_t c = 65536; c-- > 0;) {
            records.push_back(rkRecord(r, static_cast<uint16_t>(c), 0, ((c + r) << 2) | 2));
        }
    }
    OneSheet s({xfRecord(0)}, records);
    for (int r = 0; r < 2; ++r) {
        const xls::Row* row = s.sheet->Row(r);
        ASSERT_NE(row, nullptr);
        // Each of the 65536 columns has its own cell and must read back the value filed there.
        ASSERT_EQ(row->cols().size(), 65536u);
        size_t mismatches = 0;
        for (int c = 0; c <= 65535; ++c) {
            if (row->Col(c) != std::to_string(c + r)) ++mismatches;
        }
        EXPECT_EQ(mismatches, 0u) << "row " << r;
    }
}

}  // namespace
