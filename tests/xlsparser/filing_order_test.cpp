// Texts of a row whatever order its cells arrive in: single cells and spans filed forwards,
// backwards and shuffled, over one another and under the same first column.

#include <gtest/gtest.h>

#include <map>

#include "workbook_helpers.h"

namespace {

using namespace xlstest;

// Builds an RK record in row 0 under XF 0 with v stored as an integer word.
Bytes rk(uint16_t col, uint32_t v) { return rkRecord(0, col, 0, (v << 2) | 2); }

Bytes mulrk(uint16_t first, uint16_t last, const std::vector<uint32_t>& values) {
    return mulrkRecord(0, first, last, values);
}
Bytes mulblank(uint16_t first, uint16_t last) { return mulblankRecord(0, first, last, 2); }
// The link covers row 0 only, columns first to last, with an empty description, so a column it
// wins reads as the address in parentheses.
Bytes link(uint16_t first, uint16_t last, const std::u16string& url) {
    return urlLinkRecord(0, 0, first, last, u"", url);
}

// Columns 0 ... 11, then 65533 ... 65535.
std::vector<std::string> readRow(OneSheet& s) {
    // Reads the first twelve columns and the last three, which is enough to see spans that run to
    // the end of the column range.
    std::vector<std::string> out;
    for (int c = 0; c < 12; ++c) out.push_back(s.col(0, c));
    for (int c = 65533; c <= 65535; ++c) out.push_back(s.col(0, c));
    return out;
}

struct Case {
    const char* name;
    std::vector<Bytes> records;
    std::vector<std::string> texts;  // columns 0 ... 11, then 65533 ... 65535
};

const std::vector<Case>& cases() {
    // Each case's texts follow one rule. The last cell filed under a first column replaces any
    // earlier one there. A column with no cell of its own reads from the span with the lowest
    // first column that covers it. In "nested spans", column 4 therefore reads the blank span from
    // column 0 rather than the MULRK value from column 2. In "link over its cell", the label
    // "twee" replaces the link filed under column 2, so columns 3 and 5 stay empty.
    static const std::vector<Case> all = {
        {"singles ascending", {rk(0, 10), rk(1, 11), rk(2, 12), rk(3, 13)},
         {"10", "11", "12", "13", "", "", "", "", "", "", "", "", "", "", ""}},
        {"singles descending", {rk(3, 13), rk(2, 12), rk(1, 11), rk(0, 10)},
         {"10", "11", "12", "13", "", "", "", "", "", "", "", "", "", "", ""}},
        {"singles shuffled, one filed again", {rk(2, 12), rk(0, 10), rk(3, 13), rk(0, 20), rk(1, 11)},
         {"20", "11", "12", "13", "", "", "", "", "", "", "", "", "", "", ""}},
        {"one column filed three times among others",
         {labelRecord(0, 5, "a"), rk(1, 11), labelRecord(0, 5, "b"), rk(0, 10), labelRecord(0, 5, "c")},
         {"10", "11", "", "", "", "c", "", "", "", "", "", "", "", "", ""}},
        {"spans filed backwards over one another",
         {mulrk(6, 8, {60, 70, 80}), mulrk(3, 7, {30, 40, 50, 60, 70}), mulrk(0, 4, {1, 2, 3, 4, 5})},
         {"1", "2", "3", "30", "5", "50", "60", "70", "80", "", "", "", "", "", ""}},
        {"spans filed forwards over one another",
         {mulrk(0, 4, {1, 2, 3, 4, 5}), mulrk(3, 7, {30, 40, 50, 60, 70}), mulrk(6, 8, {60, 70, 80})},
         {"1", "2", "3", "30", "5", "50", "60", "70", "80", "", "", "", "", "", ""}},
        {"own cells before and after a span over them", {rk(2, 22), mulrk(0, 4, {1, 2, 3, 4, 5}), rk(3, 33)},
         {"1", "2", "22", "33", "5", "", "", "", "", "", "", "", "", "", ""}},
        {"link over its cell and a later cell before it",
         {labelRecord(0, 4, "vier"), link(2, 5, u"u"), labelRecord(0, 1, "een"), labelRecord(0, 2, "twee")},
         {"", "een", "twee", "", "vier", "", "", "", "", "", "", "", "", "", ""}},
        {"nested spans, innermost first",
         {link(3, 4, u"in"), mulrk(2, 6, {2, 3, 4, 5, 6}), mulblank(0, 9)},
         {"", "", "2", "(in)", "", "", "", "", "", "", "", "", "", "", ""}},
        {"nested spans, outermost first",
         {mulblank(0, 9), mulrk(2, 6, {2, 3, 4, 5, 6}), link(3, 4, u"in")},
         {"", "", "2", "(in)", "", "", "", "", "", "", "", "", "", "", ""}},
        {"spans to the last columns, filed backwards",
         {mulrk(10, 65534, {100, 101}), link(5, 65535, u"eind"), mulblank(0, 65534), rk(65534, 9)},
         {"", "", "", "", "", "(eind)", "", "", "", "", "100", "", "", "9", "(eind)"}},
        {"span whose last column lies before its first",
         {mulrk(2, 9, {2, 3, 4, 5, 6, 7, 8, 9}), mulrk(8, 3, {80, 90}), rk(0, 1)},
         {"1", "", "2", "3", "4", "5", "6", "7", "80", "9", "", "", "", "", ""}},
        {"spans under one first column, the later one shorter",
         {mulrk(2, 6, {2, 3, 4, 5, 6}), rk(8, 8), mulblank(2, 4), mulrk(1, 3, {11, 12, 13})},
         {"", "11", "", "13", "", "", "", "", "8", "", "", "", "", "", ""}},
        {"MULRK with fewer entries than columns, behind a longer span",
         {mulrk(4, 9, {40}), link(1, 7, u"l"), rk(0, 0)},
         {"0", "(l)", "(l)", "(l)", "40", "(l)", "(l)", "(l)", "", "", "", "", "", "", ""}},
    };
    return all;
}

// The non-empty texts of the whole row, as Col gives them column by column and as
// forEachText gives them.
std::map<int, std::string> byCol(const xls::Row& row) {
    // Asks Col for every one of the 65536 columns and keeps only those with non-empty text, so it
    // serves as the reference that forEachText must match.
    std::map<int, std::string> out;
    for (int c = 0; c <= 65535; ++c) {
        if (std::string t = row.Col(c); !t.empty()) out[c] = t;
    }
    return out;
}
std::map<int, std::string> byWalk(const xls::Row& row, int end = 65536) {
    std::map<int, std::string> out;
    // forEachText must hand over columns in strictly ascending order; the check compares each
    // column with the highest one seen so far.
    row.forEachText(end, [&out](int c, std::string&& t) {
        EXPECT_TRUE(out.empty() || out.rbegin()->first < c) << c;
        out[c] = std::move(t);
    });
    return out;
}

// Besides the fixed texts, each case checks that walking the row and asking column by column give
// the same non-empty texts.
TEST(FilingOrder, TextsDoNotDependOnTheOrderOfArrival) {
    for (const Case& c : cases()) {
        OneSheet s({xfRecord(0)}, c.records);
        EXPECT_EQ(readRow(s), c.texts) << c.name;
        const xls::Row* row = s.sheet->Row(0);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(byWalk(*row), byCol(*row)) << c.name;
    }
}

TEST(FilingOrder, WalkStopsAtTheGivenEnd) {
    OneSheet s({xfRecord(0)}, {mulrk(2, 6, {2, 3, 4, 5, 6}), rk(0, 1), rk(9, 9)});
    const xls::Row* row = s.sheet->Row(0);
    ASSERT_NE(row, nullptr);
    using Texts = std::map<int, std::string>;
    // The end is exclusive: with end 4 the walk yields columns 0, 2 and 3, leaves out column 4 of
    // the span, and gives nothing at all for end 0.
    EXPECT_EQ(byWalk(*row, 4), (Texts{{0, "1"}, {2, "2"}, {3, "3"}}));
    EXPECT_EQ(byWalk(*row, 0), Texts{});
    // An end past the last column, 65535, is harmless and gives the whole row.
    EXPECT_EQ(byWalk(*row, 100000), byCol(*row));
}

// One cell as the test sees it: the columns it claims and its texts.
struct ModelCell {
    // first and last are the columns the record names. last may lie before first, and the model
    // then covers only first.
    uint16_t first = 0, last = 0;
    std::vector<std::string> texts;
};

TEST(FilingOrder, ManyCellsInAnyOrderAgreeWithAModel) {
    // Thousands of filings per row, over few columns so that most land on a taken one, in
    // random order: a model of the filing rule (the last cell filed under a column stays; a
    // column without one is read from the first span over it) against the reader.
    uint32_t seed = 11;
    auto next = [&seed](uint32_t bound) {
        // A fixed-seed linear congruential generator, so every run files the same records in the
        // same order.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    std::vector<Bytes> records;
    std::vector<std::map<uint16_t, ModelCell>> model(6);
    for (int k = 0; k < 3000; ++k) {
        const auto r = static_cast<uint16_t>(next(6));
        // Row 0 spreads over 2000 columns and the other rows over 300, so with 3000 filings over
        // six rows most land on a column already taken.
        const auto first = static_cast<uint16_t>(next(r == 0 ? 2000 : 300));
        ModelCell cell{first, first, {}};
        Bytes b;
        // About one filing in three is a single RK, and the rest are MULRK records written by
        // hand.
        if (next(3) == 0) {
            const uint32_t v = next(100000);
            b = rkRecord(r, first, 0, (v << 2) | 2);
            cell.texts = {std::to_string(v)};
        } else {
            // next(40) - 3 lets last fall up to three columns before first. For first = 1 and
            // next(40) = 0 the unsigned sum wraps, and the cast gives last = 65534, a span to the
            // end of the row.
            cell.last = static_cast<uint16_t>(first + next(40) - 3);
            Bytes body;
            body.u16(r).u16(first);
            // Zero to seven entries, which may be fewer than the columns the span names, so the
            // columns past the last entry read empty.
            for (uint32_t n = next(8); n > 0; --n) {
                const uint32_t v = next(100000);
                body.u16(0).u32((v << 2) | 2);
                cell.texts.push_back(std::to_string(v));
            }
            b = record(0x00BD, body.u16(cell.last));
        }
        records.push_back(b);
        // Refiling under the same first column replaces the model's cell, as the reader is
        // expected to do.
        model[r][first] = cell;
    }
    OneSheet s({xfRecord(0)}, records);
    for (uint16_t r = 0; r < model.size(); ++r) {
        const xls::Row* row = s.sheet->Row(r);
        ASSERT_NE(row, nullptr) << r;
        std::map<int, std::string> expected;
        for (int c = 0; c <= 65535; ++c) {
            std::string text;
            if (auto own = model[r].find(static_cast<uint16_t>(c)); own != model[r].end()) {
                text = own->second.texts.empty() ? "" : own->second.texts[0];
            } else {
                // The map iterates in ascending first column, so the first match is the covering
                // span with the lowest first column.
                for (const auto& [first, cell] : model[r]) {
                    if (first <= c && c <= cell.last) {
                        const size_t i = static_cast<size_t>(c - first);
                        text = i < cell.texts.size() ? cell.texts[i] : "";
                        break;
                    }
                }
            }
            if (!text.empty()) expected[c] = text;
        }
        EXPECT_EQ(byCol(*row), expected) << "row " << r;
        EXPECT_EQ(byWalk(*row), expected) << "row " << r;
        // One stored cell per distinct first column shows that refiled cells replace rather than
        // add.
        EXPECT_EQ(row->cols().size(), model[r].size()) << "row " << r;
    }
}

}  // namespace
