#pragma once
// A seekable reader over one chain of sectors of a compound file.

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "xlsparser/ole2/io.h"

namespace ole2 {

inline constexpr uint32_t ENDOFCHAIN = 0xFFFFFFFE;

// File offset of big sector id (sector 0 follows the 512-byte header); wraps modulo 2^32.
inline uint32_t sector_pos(uint32_t id) { return 512u + 512u * id; }
// Offset of mini sector id inside the mini stream; wraps modulo 2^32.
inline uint32_t short_sector_pos(uint32_t id) { return 64u * id; }

class StreamReader final : public SeekableReader {
public:
    enum class SectorKind : uint8_t { Big, Mini };

    // sat links the chain that starts at start; sectors are read from reader (the source for
    // big sectors, the mini stream's reader for mini sectors). The chain is followed once,
    // here: it ends at ENDOFCHAIN, after an id outside sat, or before an id it already
    // passed, so that a looping chain ends instead of repeating forever.
    StreamReader(const std::vector<uint32_t>& sat, uint32_t start, SeekableReader& reader,
                 SectorKind kind, int64_t size);
    // A mini-sector reader that owns the reader of the mini stream it reads from.
    StreamReader(const std::vector<uint32_t>& sat, uint32_t start,
                 std::unique_ptr<StreamReader> miniStream, int64_t size);

    // Fills p from the current place across the chain; EndOfStream once the chain is used up.
    ReadResult Read(std::span<uint8_t> p) override;
    // readFull of this stream, with the common case (all of p in the current sector's copy)
    // taken without a call per piece.
    ReadResult readFull(std::span<uint8_t> p) {
        if (sectorIndex_ == offset_of_sector_ && offset_of_sector_ < chain_.size() &&
            p.size() < size_sector_ - offset_in_sector_ && offset_in_sector_ + p.size() <= sectorValid_) {
            if (!p.empty()) std::memcpy(p.data(), sector_.data() + offset_in_sector_, p.size());
            offset_in_sector_ += static_cast<uint32_t>(p.size());
            return {p.size(), {}};
        }
        return ole2::readFull(*this, p);
    }
    // Moves on n bytes exactly as readFull of n bytes would, without keeping them.
    ReadResult skipFull(size_t n, std::vector<uint8_t>& scratch) {
        if (sectorIndex_ == offset_of_sector_ && offset_of_sector_ < chain_.size() &&
            n < size_sector_ - offset_in_sector_ && offset_in_sector_ + n <= sectorValid_) {
            offset_in_sector_ += static_cast<uint32_t>(n);
            return {n, {}};
        }
        scratch.resize(n);
        return readFull(scratch);
    }
    // whence 0: offset from the stream's first byte; any other value: from the current place.
    SeekResult Seek(int64_t offset, int whence);
    IoStatus SeekTo(uint64_t position) override;

    int64_t size() const { return size_; }
    // Bytes the chain holds (sectors times sector size).
    uint64_t chainBytes() const { return uint64_t{chain_.size()} * size_sector_; }

private:
    void followChain(const std::vector<uint32_t>& sat, uint32_t start);
    uint32_t positionOf(size_t chainIndex) const;
    ReadResult readCached(std::span<uint8_t> p);
    bool loadSector(size_t chainIndex);

    std::vector<uint32_t> chain_;   // sector ids in chain order
    SeekableReader* reader_;
    std::unique_ptr<StreamReader> ownedReader_;
    size_t offset_of_sector_ = 0;   // index into chain_; chain_.size() stands for ENDOFCHAIN
    uint32_t offset_in_sector_ = 0;
    uint32_t size_sector_;
    int64_t size_;
    int64_t offset_ = 0;
    SectorKind kind_;

    // The current big sector as the source delivered it. A source gives the same bytes for
    // the same position every time, so the many short reads of a record walk are served
    // from here instead of each going to the source.
    static constexpr size_t kNoSector = static_cast<size_t>(-1);
    std::array<uint8_t, 512> sector_{};
    size_t sectorIndex_ = kNoSector;
    size_t sectorValid_ = 0;  // bytes the source had for it (fewer at a cut-off end)
};

}  // namespace ole2
