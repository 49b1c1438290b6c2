/*
 * Opens an OLE2 compound file. Open decodes the 512-byte header and checks its signature and byte
 * order. It then builds the sector allocation table from the header's master slots and the DIF
 * chain, and builds the short-sector table by walking that table. ListDir and OpenFile read
 * through StreamReader over these tables; OpenFile sends streams below the cutoff through a reader
 * over the root entry's mini stream. The short table can only be built after the main table, since
 * its chain is followed through SecID_.
 */
#include "xlsparser/ole2/ole.h"

#include <algorithm>

#include "xlsparser/ole2/utf16.h"

namespace ole2 {

namespace {

// Little-endian: byte 0 is least significant, e.g. the bytes 34 12 give 0x1234.
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
uint64_t le64(const uint8_t* p) { return uint64_t{le32(p)} | (uint64_t{le32(p + 4)} << 32); }

// The header holds this many master-table slots, from offset 76 up to the end of its 512 bytes.
constexpr uint32_t kMsatSlots = 109;

}  // namespace

Header Header::decode(std::span<const uint8_t, 512> bytes) {
    const uint8_t* b = bytes.data();
    Header h;
    h.Id = {le32(b), le32(b + 4)};
    for (size_t i = 0; i < 4; ++i) h.Clid[i] = le32(b + 8 + 4 * i);
    h.Verminor = le16(b + 24);
    h.Verdll = le16(b + 26);
    h.Byteorder = le16(b + 28);
    h.Lsectorb = le16(b + 30);
    h.Lssectorb = le16(b + 32);
    h.Cfat = le32(b + 44);
    h.Dirstart = le32(b + 48);
    h.Sectorcutoff = le32(b + 56);
    h.Sfatstart = le32(b + 60);
    h.Csfat = le32(b + 64);
    h.Difstart = le32(b + 68);
    h.Cdif = le32(b + 72);
    for (size_t i = 0; i < kMsatSlots; ++i) h.Msat[i] = le32(b + 76 + 4 * i);
    return h;
}

File File::decode(std::span<const uint8_t, 128> bytes) {
    const uint8_t* b = bytes.data();
    File f;
    for (size_t i = 0; i < 32; ++i) f.NameBts[i] = le16(b + 2 * i);
    f.Bsize = le16(b + 64);
    f.Type = b[66];
    f.Flag = b[67];
    f.Left = le32(b + 68);
    f.Right = le32(b + 72);
    f.Child = le32(b + 76);
    for (size_t i = 0; i < 8; ++i) f.Guid[i] = le16(b + 80 + 2 * i);
    f.Userflags = le32(b + 96);
    f.Time = {le64(b + 100), le64(b + 108)};
    f.Sstart = le32(b + 116);
    f.Size = le32(b + 120);
    f.Proptype = le32(b + 124);
    return f;
}

std::string File::Name() const {
    // Bsize counts the ending zero unit; a Bsize of 0 or 1 leaves no unit, and the name can
    // never hold more than the 32 units of NameBts.
    size_t units = Bsize / 2 > 0 ? Bsize / 2 - 1u : 0u;
    // E.g. a Bsize of 12 leaves 5 name units, and a Bsize of 68 would give 33 units, which is
    // capped at 32.
    units = std::min<size_t>(units, NameBts.size());
    return utf16ToUtf8(std::span<const uint16_t>(NameBts.data(), units));
}

common::Result<std::unique_ptr<Ole>> Ole::Open(Source& source, std::string_view /*charset*/) {
    std::array<uint8_t, 512> raw{};
    source.SeekTo(0);
    source.Read(raw);
    std::unique_ptr<Ole> ole(new Ole(source));
    ole->header_ = Header::decode(raw);
    const Header& h = ole->header_;
    // Both header signature words and the byte-order mark must match exactly; any other header is
    // refused before the tables are built.
    if (h.Id[0] != 0xE011CFD0 || h.Id[1] != 0xE11AB1A1 || h.Byteorder != 0xFFFE) {
        return common::Error{"not an excel file"};
    }
    if (auto err = ole->buildSecID()) return *err;
    if (auto err = ole->buildSSecID()) return *err;
    return ole;
}

common::Status Ole::sector_read(uint32_t id, std::array<uint32_t, 128>& values) {
    IoStatus positioned = reader_->SeekTo(sector_pos(id));
    if (!positioned.ok()) return common::Error{positioned.text()};
    std::array<uint8_t, 512> raw{};
    reader_->Read(raw);
    // Each 512-byte sector holds 128 little-endian 32-bit ids.
    for (size_t i = 0; i < values.size(); ++i) values[i] = le32(raw.data() + 4 * i);
    return std::nullopt;
}

common::Status Ole::buildSecID() {
    // A file of n sectors cannot hold more than n sectors of allocation table; a larger Cfat
    // is a damaged or hostile header and must not make us read or allocate for it.
    uint64_t fileSize = reader_->Size();
    // Counts the sectors after the 512-byte header, rounding up: a 1,600-byte file gives (1088 +
    // 511) / 512 = 3 sectors.
    uint64_t fileSectors = fileSize > 512 ? (fileSize - 512 + 511) / 512 : 0;
    // E.g. a Cfat of 1,000,000 on that 3-sector file reads only 3 table sectors.
    uint64_t wanted = std::min<uint64_t>(header_.Cfat, fileSectors);

    std::array<uint32_t, 128> values{};
    uint64_t taken = 0;
    auto take = [&](uint32_t id) -> common::Status {
        if (auto err = sector_read(id, values)) return err;
        // Each table sector appends 128 entries, so entry k of SecID_ names the sector that
        // follows sector k.
        SecID_.insert(SecID_.end(), values.begin(), values.end());
        ++taken;
        return std::nullopt;
    };

    for (uint32_t i = 0; i < kMsatSlots && taken < wanted; ++i) {
        if (auto err = take(header_.Msat[i])) return err;
    }
    // A file with at most 109 table sectors needs no DIF chain.
    if (taken >= wanted) return std::nullopt;

    // The master table goes on in the chain of DIF sectors: 127 ids and a link each.
    std::vector<uint32_t> visited;
    uint32_t dif = header_.Difstart;
    while (taken < wanted && dif != ENDOFCHAIN) {
        // A DIF chain that comes back to a sector stops here, with no error, keeping the entries
        // gathered so far.
        if (std::find(visited.begin(), visited.end(), dif) != visited.end()) break;  // loop
        visited.push_back(dif);
        std::array<uint32_t, 128> difValues{};
        if (auto err = sector_read(dif, difValues)) return err;
        for (size_t i = 0; i < 127 && taken < wanted; ++i) {
            if (auto err = take(difValues[i])) return err;
        }
        // The last of the 128 ids in a DIF sector names the next DIF sector.
        dif = difValues[127];
    }
    return std::nullopt;
}

common::Status Ole::buildSSecID() {
    if (header_.Sfatstart == ENDOFCHAIN) return std::nullopt;
    // seen stops a cyclic chain, and an id outside SecID_ ends the walk instead of indexing past
    // the table.
    std::vector<bool> seen(SecID_.size(), false);
    std::array<uint32_t, 128> values{};
    uint32_t id = header_.Sfatstart;
    // At most Csfat sectors are read, even when the chain goes on.
    for (uint32_t n = 0; n < header_.Csfat; ++n) {
        if (id == ENDOFCHAIN || id >= SecID_.size() || seen[id]) break;
        seen[id] = true;
        if (auto err = sector_read(id, values)) return err;
        SSecID_.insert(SSecID_.end(), values.begin(), values.end());
        // The next sector of the short table's chain comes from the main table.
        id = SecID_[id];
    }
    return std::nullopt;
}

DirListing Ole::ListDir() {
    DirListing out;
    // Directory entries are read 128 bytes at a time until the stream stops or an entry of type
    // EMPTY appears.
    StreamReader dir(SecID_, header_.Dirstart, *reader_, StreamReader::SectorKind::Big, 0);
    std::array<uint8_t, 128> raw{};
    for (;;) {
        ReadResult r = readFull(dir, raw);
        if (!r.status.ok()) {
            // A clean end of the stream is not an error; a short or failed read records its text
            // but keeps the entries already read.
            if (r.status.code != IoCode::EndOfStream) out.error = common::Error{r.status.text()};
            return out;
        }
        File f = File::decode(raw);
        if (f.Type == EMPTY) return out;
        out.files.push_back(f);
    }
}

std::unique_ptr<StreamReader> Ole::OpenFile(const File& file, const File& root) {
    // Streams smaller than Sectorcutoff live in the mini stream: with a cutoff of 4096, a 100-byte
    // stream goes through short sectors.
    if (file.Size < header_.Sectorcutoff) {
        auto mini = std::make_unique<StreamReader>(
            SecID_, root.Sstart, *reader_, StreamReader::SectorKind::Big,
            int64_t{64} * static_cast<int64_t>(SSecID_.size()));
        // The mini-stream reader is moved into the outer reader, which follows SSecID_ from the
        // file's start and stops at its Size.
        return std::make_unique<StreamReader>(SSecID_, file.Sstart, std::move(mini),
                                              int64_t{file.Size});
    }
    return std::make_unique<StreamReader>(SecID_, file.Sstart, *reader_,
                                          StreamReader::SectorKind::Big, int64_t{file.Size});
}

}  // namespace ole2
