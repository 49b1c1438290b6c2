#pragma once
// Reader of compound files (OLE2 structured storage): header, allocation tables, directory,
// and streams. Read-only; 512-byte sectors and 64-byte mini sectors.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "xlsparser/ole2/io.h"
#include "xlsparser/ole2/source.h"
#include "xlsparser/ole2/stream_reader.h"

namespace ole2 {

struct Header {
    std::array<uint32_t, 2> Id{};
    std::array<uint32_t, 4> Clid{};
    uint16_t Verminor = 0;
    uint16_t Verdll = 0;
    uint16_t Byteorder = 0;
    uint16_t Lsectorb = 0;
    uint16_t Lssectorb = 0;
    uint32_t Cfat = 0;
    uint32_t Dirstart = 0;
    uint32_t Sectorcutoff = 0;
    uint32_t Sfatstart = 0;
    uint32_t Csfat = 0;
    uint32_t Difstart = 0;
    uint32_t Cdif = 0;
    std::array<uint32_t, 109> Msat{};

    static Header decode(std::span<const uint8_t, 512> bytes);
};

enum EntryType : uint8_t {
    EMPTY = 0,
    USERSTORAGE = 1,
    USERSTREAM = 2,
    LOCKBYTES = 3,
    PROPERTY = 4,
    ROOT = 5,
};

// One 128-byte directory entry.
struct File {
    std::array<uint16_t, 32> NameBts{};
    uint16_t Bsize = 0;
    uint8_t Type = EMPTY;
    uint8_t Flag = 0;
    uint32_t Left = 0;
    uint32_t Right = 0;
    uint32_t Child = 0;
    std::array<uint16_t, 8> Guid{};
    uint32_t Userflags = 0;
    std::array<uint64_t, 2> Time{};
    uint32_t Sstart = 0;
    uint32_t Size = 0;
    uint32_t Proptype = 0;

    static File decode(std::span<const uint8_t, 128> bytes);
    // The entry's name as UTF-8: Bsize / 2 - 1 UTF-16 units, at most 32.
    std::string Name() const;
};

struct DirListing {
    std::vector<File> files;  // the entries read, also when an error ended the listing
    std::optional<common::Error> error;
};

class Ole {
public:
    // Reads and checks the header and builds both allocation tables. The source must outlive
    // the container and every stream reader made from it. charset has no effect.
    static common::Result<std::unique_ptr<Ole>> Open(Source& source, std::string_view charset);

    // The directory entries in storage order, up to the first unused entry.
    DirListing ListDir();

    // A reader over the stream of file, at its first byte. root is the "Root Entry", which
    // locates the mini stream for streams smaller than the header's cutoff.
    std::unique_ptr<StreamReader> OpenFile(const File& file, const File& root);

    const Header& header() const { return header_; }
    const std::vector<uint32_t>& SecID() const { return SecID_; }
    const std::vector<uint32_t>& SSecID() const { return SSecID_; }

    static constexpr uint32_t Lsector = 512;
    static constexpr uint32_t Lssector = 64;

private:
    explicit Ole(Source& source) : reader_(&source) {}
    common::Status buildSecID();
    common::Status buildSSecID();
    common::Status sector_read(uint32_t id, std::array<uint32_t, 128>& values);

    Header header_;
    std::vector<uint32_t> SecID_;
    std::vector<uint32_t> SSecID_;
    Source* reader_;
};

}  // namespace ole2
