#pragma once
// One sheet of a workbook: its records read once into rows of cells.

#include <cstdint>
#include <span>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "xlsparser/xls/cells.h"

namespace ole2 {
class StreamReader;
}

namespace xls {

class WorkBook;

// The ROW record body.
struct rowInfo {
    uint16_t Index = 0;
    uint16_t Fcell = 0;  // first column
    uint16_t Lcell = 0;  // last column + 1
    uint16_t Height = 0;
    uint16_t Notused = 0;
    uint16_t Notused2 = 0;
    uint32_t Flags = 0;
};

// The BOUNDSHEET record head.
struct boundsheet {
    uint32_t Filepos = 0;  // stream position of the sheet's BOF record
    uint8_t Type = 0;
    uint8_t Visible = 0;
    uint8_t Name = 0;      // length of the name in characters
};

class Row {
public:
    // Last column plus one, from the ROW record (0 for a row known only through its cells).
    int LastCol() const { return info_.Lcell; }
    int FirstCol() const { return info_.Fcell; }
    // Text of column i: the cell filed at i, else the first cell (by first column) whose
    // columns span i, else "".
    std::string Col(int i) const;
    // Calls f(i, Col(i)) for each column i below end whose text is not empty, in column
    // order. The work follows the row's cells and their lists of texts, not the columns that
    // spans claim: a MULBLANK of two entries that claims the whole row costs two texts.
    void forEachText(int end, const std::function<void(int, std::string&&)>& f) const;

    const rowInfo& info() const { return info_; }
    // Cells by first column, ascending.
    const std::vector<std::pair<uint16_t, Cell>>& cols() const { return cols_; }

private:
    friend class WorkSheet;
    void file(uint16_t firstCol, Cell cell);
    // Merges the cells filed out of column order into the ordered ones.
    void settle();
    // Settles the row and builds reach_ once the row's cells are all filed.
    void indexSpans();

    const WorkBook* wb_ = nullptr;
    rowInfo info_;
    std::vector<std::pair<uint16_t, Cell>> cols_;
    // cols_[0 ... settled_) are in column order, one cell per column. Cells that arrive out
    // of order wait behind them, in order of arrival, until settle() merges them in; a cell
    // inserted in place instead would move all cells behind it, and a row filed from its last
    // column to its first would cost time quadratic in its cells.
    size_t settled_ = 0;
    // reach_[k]: the furthest last column among cols_[0 ... k]. It never falls, so the first
    // cell whose span can reach a column is found by binary search rather than a scan, which
    // a row of thousands of cells would make quadratic over its columns.
    std::vector<uint16_t> reach_;
};

class WorkSheet {
public:
    WorkSheet(boundsheet bs, WorkBook& wb, std::string name)
        : Name(std::move(name)), bs_(bs), wb_(&wb) {}

    const std::string Name;

    // The row filed under index i (0 ... 65535), or nullptr.
    xls::Row* Row(int i);

    // Reads the sheet's records from the stream, which stands at the sheet's BOF record.
    void parse(ole2::StreamReader& stream);

    const boundsheet& bs() const { return bs_; }
    bool parsed() const { return parsed_; }
    size_t rowCount() const { return rowCount_; }

private:
    void addContent(uint16_t row, Cell cell);
    void addRow(const rowInfo& info);
    void handle(uint16_t id, std::span<const uint8_t> body);
    xls::Row& rowAt(uint16_t index);

    boundsheet bs_;
    WorkBook* wb_;

    // Rows in the order they were first named; slots_ maps a row index to its place + 1.
    std::deque<xls::Row> rows_;
    std::vector<uint32_t> slots_;
    size_t rowCount_ = 0;
    size_t hyperlinkFilings_ = 0;
    bool parsed_ = false;
};

}  // namespace xls
