/*
 * Gives each cell kind its list of display texts, one per column it covers. textCount, FirstCol
 * and LastCol read the record through visitCell with an Overloaded set of lambdas; the generic
 * lambda handles the single-column kinds. textAt picks entry i, and String collects all entries in
 * order. RK values are decoded here and shown as a number, a date-time or a year-month text,
 * chosen from the XF's format number and from whether the workbook's pattern for that number has
 * date or time codes.
 */
#include "xlsparser/xls/cells.h"

#include <bit>
#include <cstring>

#include "xlsparser/xls/excel_time.h"
#include "xlsparser/xls/format_kind.h"
#include "xlsparser/xls/number_text.h"
#include "xlsparser/xls/workbook.h"

namespace xls {

double RK::number() const {
    double v;
    if (value & 0x02) {
        // Example: 0x0000000A has bit 1 set and bit 0 clear, giving 2; 0x0000000B gives 2 / 100 =
        // 0.02.
        const int32_t integer = static_cast<int32_t>(value) >> 2;  // arithmetic: sign kept
        v = static_cast<double>(integer);
    } else {
        // The 30 stored bits become the top of the binary64 and the low 34 bits are zero; for
        // example, value 0x3FF00000 is 1.0.
        const uint64_t bits = uint64_t{value & 0xFFFFFFFCu} << 32;
        v = std::bit_cast<double>(bits);
    }
    return (value & 0x01) ? v / 100 : v;
}

std::string RK::String() const { return numberText(number()); }

std::string XfRk::String(const WorkBook& wb) const {
    const double v = Rk.number();
    // An XF index outside the table falls back to plain number text.
    if (Index >= wb.Xfs.size()) return numberText(v);
    const uint16_t f = formatNo(wb.Xfs[Index]);
    auto format = wb.Formats.find(f);
    const bool written = format != wb.Formats.end();
    if (f >= 164) {
        // A user-defined format shows a date only when its pattern has date or time codes:
        // spreadsheet programs write "General" and plain number patterns as such formats too.
        if (!written || !format->second.showsDateTime) return numberText(v);
        // dateMode 1 selects the 1904 date system.
        auto t = timeFromExcelTime(v, wb.dateMode == 1);
        // timeFromExcelTime gives no time for non-finite or huge serials; those show as numbers.
        return t ? dateTimeText(*t) : numberText(v);
    }
    // Gnumeric numbers its own formats from 50 up, onto built-in date numbers: there the
    // pattern it wrote, not the number, tells whether the cell shows a date.
    if (isBuiltInDateFormat(f) && !(written && !format->second.showsDateTime)) {
        auto t = timeFromExcelTime(v, wb.dateMode == 1);
        // Built-in date formats are shown as year and month only.
        return t ? yearMonthText(*t) : numberText(v);
    }
    return numberText(v);
}

std::string HyperLink::text() const {
    // A URL link reads as Description(Url); any other link reads as its extended file path.
    if (IsUrl) return Description + "(" + Url + ")";
    return ExtendedFilePath;
}

namespace {

// Merges several lambdas into one callable, so overload resolution picks the lambda for each held
// type.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

size_t textCount(const Cell& cell) {
    return visitCell(cell, Overloaded{
                               [](const MulBlankCol& c) { return c.Xfs.size(); },
                               [](const MulrkCol& c) { return c.Xfrks.size(); },
                               [](const HyperLink& h) {
                                   // The count is computed in 16 bits; for example, columns 3 to 5
                                   // give 3.
                                   return size_t{static_cast<uint16_t>(h.range.LastColB -
                                                                       h.range.FristColB + 1)};
                               },
                               [](const auto&) { return size_t{1}; },
                           });
}

uint16_t FirstCol(const Cell& cell) {
    // Label kinds keep their column inside the nested blank record.
    return visitCell(cell, Overloaded{
                               [](const LabelsstCol& c) { return c.blank.col.FirstColB; },
                               [](const labelCol& c) { return c.blank.col.FirstColB; },
                               [](const HyperLink& h) { return h.range.FristColB; },
                               [](const auto& c) { return c.col.FirstColB; },
                           });
}

uint16_t LastCol(const Cell& cell) {
    return visitCell(cell, Overloaded{
                               [](const MulBlankCol& c) { return c.LastColB; },
                               [](const MulrkCol& c) { return c.LastColB; },
                               [](const HyperLink& h) { return h.range.LastColB; },
                               [&](const auto&) { return FirstCol(cell); },
                           });
}

std::string textAt(const Cell& cell, const WorkBook& wb, size_t i) {
    // This check runs before any Xfrks[i] access; kinds other than the multi-column ones have only
    // entry 0.
    if (i >= textCount(cell)) return {};
    // Multi-blank entries are all empty, and MulRk entry i is shown through its own XF index.
    return visitCell(cell, Overloaded{
                               [](const BlankCol&) { return std::string(); },
                               [](const MulBlankCol&) { return std::string(); },
                               [](const labelCol& c) { return c.Str; },
                               [&](const LabelsstCol& c) { return std::string(wb.sstEntry(c.Sst)); },
                               [](const NumberCol& c) { return numberText(c.Float); },
                               [&](const RkCol& c) { return c.Xfrk.String(wb); },
                               [&](const MulrkCol& c) { return c.Xfrks[i].String(wb); },
                               [](const HyperLink& h) { return h.text(); },
                           });
}

std::vector<std::string> String(const Cell& cell, const WorkBook& wb) {
    std::vector<std::string> out;
    const size_t n = textCount(cell);
    // One text per column, so the count is known before filling.
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out.push_back(textAt(cell, wb, i));
    return out;
}

}  // namespace xls
