#include "xlsparser/xls/worksheet.h"

#include <algorithm>
#include <array>

#include "common/log.h"
#include "xlsparser/ole2/stream_reader.h"
#include "xlsparser/xls/byte_reader.h"
#include "xlsparser/xls/hyperlink_record.h"
#include "xlsparser/xls/record_ids.h"
#include "xlsparser/xls/workbook.h"

namespace xls {

namespace {

constexpr size_t kRowSlots = 65536;
// A hyperlink is filed in every row of its range. Real sheets file a few thousand at most;
// the bound keeps a sheet of hostile links over all 65536 rows from growing without end.
constexpr size_t kMaxHyperlinkFilings = size_t{1} << 22;

bool readsBody(uint16_t id) {
    switch (id) {
        case record::MULRK:
        case record::MULBLANK:
        case record::LABELSST:
        case record::HLINK:
        case record::BLANK:
        case record::NUMBER:
        case record::LABEL:
        case record::ROW:
        case record::RK:
            return true;
        default:
            return false;
    }
}

Col readCol(ByteReader& r) {
    Col c;
    r.u16(c.RowB);
    r.u16(c.FirstColB);
    return c;
}

BlankCol readBlank(ByteReader& r) {
    BlankCol b;
    b.col = readCol(r);
    r.u16(b.Xf);
    return b;
}

}  // namespace

std::string Row::Col(int i) const {
    if (i < 0 || i > 65535 || wb_ == nullptr) return {};
    const auto c = static_cast<uint16_t>(i);
    auto at = std::lower_bound(cols_.begin(), cols_.end(), c,
                               [](const auto& entry, uint16_t col) { return entry.first < col; });
    if (at != cols_.end() && at->first == c) return textAt(at->second, *wb_, 0);
    // Every cell before the first one that reaches c ends short of it; that one spans c when
    // it starts at or before c, and when it starts after c so do all cells behind it.
    auto reach = std::lower_bound(reach_.begin(), reach_.end(), c);
    if (reach == reach_.end()) return {};
    const auto& [first, cell] = cols_[static_cast<size_t>(reach - reach_.begin())];
    if (first > c) return {};
    return textAt(cell, *wb_, size_t{c} - first);
}

void Row::forEachText(int end, const std::function<void(int, std::string&&)>& f) const {
    if (wb_ == nullptr) return;
    auto give = [&f, this](int c, const Cell& cell, size_t i) {
        if (std::string text = textAt(cell, *wb_, i); !text.empty()) f(c, std::move(text));
    };
    end = std::min(end, 65536);
    size_t next = 0;  // the first cell whose first column is c or further
    for (int c = 0; c < end;) {
        while (next < cols_.size() && cols_[next].first < c) ++next;
        if (next < cols_.size() && cols_[next].first == c) {
            give(c, cols_[next].second, 0);
            ++c;
            continue;
        }
        // Up to the next cell of its own, column c and those after it are answered by the
        // first cell that reaches c, for as far as it reaches: none of the cells before that
        // one reaches them, and all cells from `next` on start behind them.
        const int stop = next < cols_.size() ? std::min<int>(end, cols_[next].first) : end;
        const auto searched = reach_.begin() + static_cast<std::ptrdiff_t>(next);
        const auto reach = std::lower_bound(reach_.begin(), searched, static_cast<uint16_t>(c));
        if (reach == searched) {
            c = stop;
            continue;
        }
        const auto& [first, cell] = cols_[static_cast<size_t>(reach - reach_.begin())];
        const int spanEnd = std::min<int>(stop, xls::LastCol(cell) + 1);
        // Past the end of the cell's list of texts every column reads empty.
        const size_t listEnd = std::min<size_t>(first + textCount(cell), 65536);
        for (; c < std::min<int>(spanEnd, static_cast<int>(listEnd)); ++c) {
            give(c, cell, static_cast<size_t>(c - first));
        }
        c = spanEnd;
    }
}

void Row::settle() {
    if (settled_ == cols_.size()) return;
    auto byColumn = [](const auto& a, const auto& b) { return a.first < b.first; };
    const auto waiting = cols_.begin() + static_cast<long>(settled_);
    // Both steps are stable: of the cells filed under one column, the last filed ends up last.
    std::stable_sort(waiting, cols_.end(), byColumn);
    std::inplace_merge(cols_.begin(), waiting, cols_.end(), byColumn);
    auto kept = cols_.begin();
    for (auto at = cols_.begin(); at != cols_.end(); ++at) {
        if (std::next(at) != cols_.end() && std::next(at)->first == at->first) continue;
        if (kept != at) *kept = std::move(*at);
        ++kept;
    }
    cols_.erase(kept, cols_.end());
    settled_ = cols_.size();
}

void Row::indexSpans() {
    settle();
    reach_.clear();
    reach_.reserve(cols_.size());
    uint16_t furthest = 0;
    for (const auto& entry : cols_) {
        furthest = std::max(furthest, xls::LastCol(entry.second));
        reach_.push_back(furthest);
    }
}

void Row::file(uint16_t firstCol, Cell cell) {
    const bool inOrder =
        settled_ == cols_.size() && (cols_.empty() || cols_.back().first < firstCol);
    cols_.emplace_back(firstCol, std::move(cell));
    if (inOrder) {
        settled_ = cols_.size();
        return;
    }
    // Merging once the waiting cells are as many as the settled ones keeps the total work
    // O(n log n), and keeps a column filed over and over from piling up copies.
    if (cols_.size() - settled_ >= std::max<size_t>(settled_, 32)) settle();
}

xls::Row* WorkSheet::Row(int i) {
    if (i < 0 || static_cast<size_t>(i) >= slots_.size() || slots_[static_cast<size_t>(i)] == 0) {
        return nullptr;
    }
    xls::Row* row = &rows_[slots_[static_cast<size_t>(i)] - 1];
    row->wb_ = wb_;
    return row;
}

xls::Row& WorkSheet::rowAt(uint16_t index) {
    uint32_t& slot = slots_[index];
    if (slot == 0) {
        rows_.emplace_back();
        rows_.back().info_.Index = index;
        slot = static_cast<uint32_t>(rows_.size());
        ++rowCount_;
    }
    return rows_[slot - 1];
}

void WorkSheet::addContent(uint16_t row, Cell cell) {
    const uint16_t first = xls::FirstCol(cell);
    rowAt(row).file(first, std::move(cell));
}

void WorkSheet::addRow(const rowInfo& info) { rowAt(info.Index).info_ = info; }

void WorkSheet::parse(ole2::StreamReader& stream) {
    rows_.clear();
    slots_.assign(kRowSlots, 0);
    rowCount_ = 0;
    hyperlinkFilings_ = 0;
    std::vector<uint8_t> body;
    for (;;) {
        std::array<uint8_t, 4> head{};
        const ole2::ReadResult h = stream.readFull(head);
        if (!h.status.ok()) {
            common::printOut(h.status.text() + "\n");
            break;
        }
        const auto id = static_cast<uint16_t>(head[0] | (head[1] << 8));
        const auto size = static_cast<uint16_t>(head[2] | (head[3] << 8));
        if (id == record::EOF_) break;
        if (!readsBody(id)) {
            stream.Seek(size, 1);
            continue;
        }
        // The body is read whole, so that no field of a short or damaged record is taken
        // from the next one and the next header is found where the record says it ends.
        body.resize(size);
        const ole2::ReadResult b = stream.readFull(body);
        handle(id, std::span<const uint8_t>(body.data(), b.count));
    }
    for (xls::Row& row : rows_) row.indexSpans();
    parsed_ = true;
}

void WorkSheet::handle(uint16_t id, std::span<const uint8_t> body) {
    ByteReader r(body);
    switch (id) {
        case record::MULRK: {
            MulrkCol c;
            c.col = readCol(r);
            const size_t n = body.size() >= 6 ? (body.size() - 6) / 6 : 0;
            c.Xfrks.resize(n);
            for (XfRk& x : c.Xfrks) {
                r.u16(x.Index);
                r.u32(x.Rk.value);
            }
            r.u16(c.LastColB);
            const uint16_t row = c.col.RowB;
            addContent(row, std::make_unique<const MulrkCol>(std::move(c)));
            break;
        }
        case record::MULBLANK: {
            MulBlankCol c;
            c.col = readCol(r);
            const size_t n = body.size() >= 6 ? (body.size() - 6) / 2 : 0;
            c.Xfs.resize(n);
            for (uint16_t& x : c.Xfs) r.u16(x);
            r.u16(c.LastColB);
            const uint16_t row = c.col.RowB;
            addContent(row, std::make_unique<const MulBlankCol>(std::move(c)));
            break;
        }
        case record::LABELSST: {
            LabelsstCol c;
            c.blank = readBlank(r);
            r.u32(c.Sst);
            addContent(c.blank.col.RowB, std::move(c));
            break;
        }
        case record::HLINK: {
            auto link = std::make_shared<const HyperLink>(readHyperLink(r));
            for (uint32_t row = link->range.FirstRowB; row <= link->range.LastRowB; ++row) {
                if (hyperlinkFilings_ >= kMaxHyperlinkFilings) break;
                ++hyperlinkFilings_;
                addContent(static_cast<uint16_t>(row), link);
            }
            break;
        }
        case record::BLANK: {
            BlankCol c = readBlank(r);
            addContent(c.col.RowB, c);
            break;
        }
        case record::NUMBER: {
            NumberCol c;
            c.col = readCol(r);
            r.u16(c.Index);
            r.f64(c.Float);
            addContent(c.col.RowB, c);
            break;
        }
        case record::LABEL: {
            labelCol c;
            c.blank = readBlank(r);
            const uint16_t length = r.u16or0();
            c.Str = wb_->get_string(r, length).text;
            const uint16_t row = c.blank.col.RowB;
            addContent(row, std::make_unique<const labelCol>(std::move(c)));
            break;
        }
        case record::ROW: {
            rowInfo info;
            r.u16(info.Index);
            r.u16(info.Fcell);
            r.u16(info.Lcell);
            r.u16(info.Height);
            r.u16(info.Notused);
            r.u16(info.Notused2);
            r.u32(info.Flags);
            addRow(info);
            break;
        }
        case record::RK: {
            RkCol c;
            c.col = readCol(r);
            r.u16(c.Xfrk.Index);
            r.u32(c.Xfrk.Rk.value);
            addContent(c.col.RowB, c);
            break;
        }
        default:
            break;
    }
}

}  // namespace xls
