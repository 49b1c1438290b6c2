/*
 * Reads one stream of a compound file by walking its list of sector ids, which a constructor
 * builds once from the allocation table. The place in the stream is kept as a chain index plus an
 * offset inside that sector; Seek also tracks a byte offset, offset_. Each read maps the current
 * sector id to a position in the underlying reader: a file offset for big sectors, a mini-stream
 * offset for mini sectors. A new seek is made at every sector boundary. Big-sector readers over a
 * source keep the current sector in sector_, while mini readers go through their owned mini-stream
 * reader each time. Reads end once the chain is used up; size_ only bounds Seek.
 */
#include "xlsparser/ole2/stream_reader.h"

#include <algorithm>
#include <cstring>

namespace ole2 {

StreamReader::StreamReader(const std::vector<uint32_t>& sat, uint32_t start,
                           SeekableReader& reader, SectorKind kind, int64_t size)
    : reader_(&reader),
      size_sector_(kind == SectorKind::Big ? 512u : 64u),
      size_(size),
      kind_(kind) {
    followChain(sat, start);
}

// reader_ is declared before ownedReader_, so get() runs before the move empties miniStream.
StreamReader::StreamReader(const std::vector<uint32_t>& sat, uint32_t start,
                           std::unique_ptr<StreamReader> miniStream, int64_t size)
    : reader_(miniStream.get()),
      ownedReader_(std::move(miniStream)),
      size_sector_(64),
      size_(size),
      kind_(SectorKind::Mini) {
    followChain(sat, start);
}

void StreamReader::followChain(const std::vector<uint32_t>& sat, uint32_t start) {
    // Each id of the table may appear once in a chain; a repeated id means the chain loops,
    // and the stream ends before the repetition.
    std::vector<bool> seen(sat.size(), false);
    uint32_t id = start;
    while (id != ENDOFCHAIN) {
        chain_.push_back(id);
        // An id outside the table is still kept as the stream's last sector. Example: with 8
        // entries, id 9 ends the chain after being pushed.
        if (id >= sat.size()) break;  // outside the table: this sector is the last one
        seen[id] = true;
        id = sat[id];
        // Example: sat {1, 2, 1} starting at 0 gives the chain 0, 1, 2, then stops at the repeated
        // 1. ENDOFCHAIN or any other id outside the table skips this check and ends the chain on
        // the next pass.
        if (id < sat.size() && seen[id]) break;
    }
}

uint32_t StreamReader::positionOf(size_t chainIndex) const {
    uint32_t id = chain_[chainIndex];
    // Both position helpers compute in 32 bits, so very large ids wrap.
    return kind_ == SectorKind::Big ? sector_pos(id) : short_sector_pos(id);
}

bool StreamReader::loadSector(size_t chainIndex) {
    // A repeated load of the same chain entry does not touch the source.
    if (sectorIndex_ == chainIndex) return true;
    reader_->SeekTo(positionOf(chainIndex));
    // Always asks for the full 512 bytes. A short or end-of-stream read still counts as loaded,
    // with sectorValid_ recording how many bytes arrived; only Failed clears the cache.
    ReadResult r = reader_->Read(sector_);
    if (r.status.code == IoCode::Failed) {
        sectorIndex_ = kNoSector;
        return false;
    }
    sectorIndex_ = chainIndex;
    sectorValid_ = r.count;
    return true;
}

// The same steps as the uncached read below, each "one read of the source" answered from the
// sector copy: the bytes there, or end-of-stream where the source had none.
ReadResult StreamReader::readCached(std::span<uint8_t> p) {
    // Example: at offset 500 of a full sector, a 20-byte request copies 12 bytes, moves to the
    // next chain entry, and then copies 8.
    size_t placed = 0;
    for (;;) {
        if (!loadSector(offset_of_sector_)) return {placed, {IoCode::Failed, "read failed"}};
        const size_t rest = p.size() - placed;
        const size_t left = size_sector_ - offset_in_sector_;
        const size_t want = rest <= left ? rest : left;
        const size_t have = sectorValid_ > offset_in_sector_ ? sectorValid_ - offset_in_sector_ : 0;
        const size_t n = want < have ? want : have;
        // The sector copy has no bytes at this offset, so the read stops with what earlier sectors
        // gave.
        if (n == 0 && want > 0) return {placed, IoStatus::endOfStream()};
        std::memcpy(p.data() + placed, sector_.data() + offset_in_sector_, n);
        if (rest <= left) {
            offset_in_sector_ += static_cast<uint32_t>(n);
            return {placed + n, {}};
        }
        placed += n;
        offset_in_sector_ = 0;
        ++offset_of_sector_;
        // The request ran past the last sector of the chain.
        if (offset_of_sector_ >= chain_.size()) return {placed, IoStatus::endOfStream()};
    }
}

ReadResult StreamReader::Read(std::span<uint8_t> p) {
    if (offset_of_sector_ >= chain_.size()) return {0, IoStatus::endOfStream()};
    // sector_ holds 512 bytes, so only big sectors read directly from a source take the cached
    // path.
    if (kind_ == SectorKind::Big && !ownedReader_) return readCached(p);
    // One seek to the exact byte; later pieces in the same sector continue from there.
    reader_->SeekTo(uint64_t{positionOf(offset_of_sector_)} + offset_in_sector_);
    size_t placed = 0;
    for (;;) {
        size_t rest = p.size() - placed;
        size_t left = size_sector_ - offset_in_sector_;
        if (rest <= left) {
            ReadResult r = reader_->Read(p.subspan(placed, rest));
            // The count includes any bytes the failing or ending read still delivered.
            if (!r.status.ok()) return {placed + r.count, r.status};
            offset_in_sector_ += static_cast<uint32_t>(r.count);
            return {placed + r.count, {}};
        }
        ReadResult r = reader_->Read(p.subspan(placed, left));
        if (!r.status.ok()) return {placed + r.count, r.status};
        placed += r.count;
        offset_in_sector_ = 0;
        ++offset_of_sector_;
        if (offset_of_sector_ >= chain_.size()) return {placed, IoStatus::endOfStream()};
        // Sectors of a chain need not be adjacent, so each new sector is seeked to anew.
        reader_->SeekTo(positionOf(offset_of_sector_));
    }
}

SeekResult StreamReader::Seek(int64_t offset, int whence) {
    // The distance is clamped at zero, so the chain position only moves forward, while offset_
    // takes the offset as given.
    uint64_t distance = static_cast<uint64_t>(std::max<int64_t>(offset, 0));
    if (whence == 0) {
        offset_of_sector_ = 0;
        offset_in_sector_ = 0;
        offset_ = offset;
    } else {
        offset_ += offset;
    }
    if (offset_of_sector_ >= chain_.size()) return {offset_, IoStatus::endOfStream()};
    uint64_t left = size_sector_ - offset_in_sector_;
    // Example with 512-byte sectors at (0, 500), Seek(600, 1): left 12, distance 588, steps 2,
    // remainder 76, landing at (2, 76); that is 1,100 = 2·512 + 76.
    if (distance >= left) {
        distance -= left;
        uint64_t steps = 1 + distance / size_sector_;
        distance %= size_sector_;
        uint64_t sectorsAhead = chain_.size() - offset_of_sector_;
        // The target lies at or past the end of the chain, so the reader is parked at the chain
        // end.
        if (steps >= sectorsAhead) {
            offset_of_sector_ = chain_.size();
            offset_in_sector_ = 0;
            return {offset_, IoStatus::endOfStream()};
        }
        offset_of_sector_ += static_cast<size_t>(steps);
        offset_in_sector_ = 0;
    }
    if (offset_ < size_) {
        offset_in_sector_ += static_cast<uint32_t>(distance);
        return {offset_, {}};
    }
    // Past size_, offset_ is clamped to size_; the chain position set above is kept.
    offset_ = size_;
    return {offset_, IoStatus::endOfStream()};
}

IoStatus StreamReader::SeekTo(uint64_t position) {
    return Seek(static_cast<int64_t>(position), 0).status;
}

}  // namespace ole2
