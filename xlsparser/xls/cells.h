#pragma once
// The cell kinds a sheet files under its rows, and the texts each one gives.

#include <cstdint>
#include <memory>
#include <string>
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

// A hyperlink is one value filed in every row of its range, hence shared.
using Cell = std::variant<BlankCol, MulBlankCol, labelCol, LabelsstCol, NumberCol, RkCol,
                          MulrkCol, std::shared_ptr<const HyperLink>>;

uint16_t FirstCol(const Cell& cell);
uint16_t LastCol(const Cell& cell);
// The texts of the columns FirstCol ... LastCol of the cell, in column order.
std::vector<std::string> String(const Cell& cell, const WorkBook& wb);
// Entry i of String(cell, wb), or the empty text where the list has no such entry.
std::string textAt(const Cell& cell, const WorkBook& wb, size_t i);

}  // namespace xls
