#pragma once
// The cell kinds a sheet files under its rows, and the texts each one gives.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace xls {

class WorkBook;

// A packed RK number: bit 0 divides by 100, bit 1 marks a 30-bit integer, else the top 30
// bits of a binary64.
struct RK {
    uint32_t value = 0;
    double number() const;
    std::string String() const;
};

struct XfRk {
    uint16_t Index = 0;  // XF index
    RK Rk;
    // Number text or date text, chosen by the value's XF record.
    std::string String(const WorkBook& wb) const;
};

struct Col {
    uint16_t RowB = 0;
    uint16_t FirstColB = 0;
};

struct BlankCol {
    Col col;
    uint16_t Xf = 0;
};

struct NumberCol {
    Col col;
    uint16_t Index = 0;
    double Float = 0;
};

struct RkCol {
    Col col;
    XfRk Xfrk;
};

struct MulrkCol {
    Col col;
    std::vector<XfRk> Xfrks;
    uint16_t LastColB = 0;
};

struct MulBlankCol {
    Col col;
    std::vector<uint16_t> Xfs;
    uint16_t LastColB = 0;
};

struct LabelsstCol {
    BlankCol blank;
    uint32_t Sst = 0;
};

struct labelCol {
    BlankCol blank;
    std::string Str;
};

struct CellRange {
    uint16_t FirstRowB = 0;
    uint16_t LastRowB = 0;
    uint16_t FristColB = 0;
    uint16_t LastColB = 0;
};

struct HyperLink {
    CellRange range;
    std::string Description;
    std::string TextMark;
    std::string TargetFrame;
    std::string Url;
    std::string ShortedFilePath;
    std::string ExtendedFilePath;
    bool IsUrl = false;

    // The one text every column of the link reads as.
    std::string text() const;
};

// Cells of a fixed small size are held in place, the others behind a pointer, so that a
// sheet of many cells stays small. A hyperlink is one value filed in every row of its range,
// hence shared.
using Cell = std::variant<BlankCol, LabelsstCol, NumberCol, RkCol,
                          std::unique_ptr<const MulBlankCol>, std::unique_ptr<const labelCol>,
                          std::unique_ptr<const MulrkCol>, std::shared_ptr<const HyperLink>>;

// Calls f with the cell's record, whichever way the cell holds it.
template <class F>
decltype(auto) visitCell(const Cell& cell, F&& f) {
    return std::visit(
        [&](const auto& held) -> decltype(auto) {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, BlankCol> || std::is_same_v<Held, LabelsstCol> ||
                          std::is_same_v<Held, NumberCol> || std::is_same_v<Held, RkCol>) {
                return f(held);
            } else {
                return f(*held);
            }
        },
        cell);
}

uint16_t FirstCol(const Cell& cell);
uint16_t LastCol(const Cell& cell);
// How many texts the cell's list holds.
size_t textCount(const Cell& cell);
// The texts of the columns FirstCol ... LastCol of the cell, in column order.
std::vector<std::string> String(const Cell& cell, const WorkBook& wb);
// Entry i of String(cell, wb), or the empty text where the list has no such entry.
std::string textAt(const Cell& cell, const WorkBook& wb, size_t i);

}  // namespace xls
