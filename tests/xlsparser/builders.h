/*
 * Builds byte-level inputs for the spreadsheet reader's tests. Bytes appends little-endian values,
 * and put16/put32 overwrite bytes at an offset. RawCfb gives a compound file header and zeroed
 * 512-byte sectors, which tests edit slot by slot to make damaged layouts. buildCfb works out a
 * valid layout for a set of streams and fills a RawCfb with it. record frames a body with its id
 * and length, and workbookStream, the cell, hyperlink, XF and format helpers assemble BIFF record
 * streams to place in such a file.
 */
#pragma once
// Byte-level builders for the reader's tests: compound files (whole, or sector by sector for
// damaged layouts) and BIFF record streams.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace xlstest {

// Sector chain markers: end of a chain, an unused sector, and a sector that holds the FAT itself.
inline constexpr uint32_t kEnd = 0xFFFFFFFE;
inline constexpr uint32_t kFree = 0xFFFFFFFF;
inline constexpr uint32_t kFatSect = 0xFFFFFFFD;

// Little-endian byte string with a fluent writer.
struct Bytes {
    std::vector<uint8_t> v;

    // Keeps only the low byte. The wider writers build on it, low byte first.
    Bytes& u8(uint32_t x) {
        v.push_back(static_cast<uint8_t>(x));
        return *this;
    }
    Bytes& u16(uint32_t x) { return u8(x & 0xFF).u8((x >> 8) & 0xFF); }
    Bytes& u32(uint32_t x) { return u16(x & 0xFFFF).u16(x >> 16); }
    // Copies the double's bit pattern into an integer, then writes it as two 32-bit halves, low
    // half first.
    Bytes& f64(double d) {
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        return u32(static_cast<uint32_t>(bits)).u32(static_cast<uint32_t>(bits >> 32));
    }
    Bytes& raw(const std::vector<uint8_t>& b) {
        v.insert(v.end(), b.begin(), b.end());
        return *this;
    }
    Bytes& ascii(const std::string& s) {
        for (char c : s) u8(static_cast<uint8_t>(c));
        return *this;
    }
    Bytes& utf16(const std::u16string& s) {
        for (char16_t c : s) u16(c);
        return *this;
    }
    Bytes& zeros(size_t n) {
        v.insert(v.end(), n, 0);
        return *this;
    }
    size_t size() const { return v.size(); }
};

// Overwrites two bytes at an offset that must already lie inside the vector, since nothing grows
// it.
inline void put16(std::vector<uint8_t>& b, size_t at, uint32_t x) {
    const uint8_t le[2] = {static_cast<uint8_t>(x), static_cast<uint8_t>(x >> 8)};
    std::copy(le, le + 2, b.begin() + static_cast<std::ptrdiff_t>(at));
}
inline void put32(std::vector<uint8_t>& b, size_t at, uint32_t x) {
    put16(b, at, x & 0xFFFF);
    put16(b, at + 2, x >> 16);
}

// A compound file laid out by hand: header plus sectorCount zeroed sectors.
struct RawCfb {
    std::vector<uint8_t> bytes;

    explicit RawCfb(size_t sectorCount) {
        // Signature, minor and major version, byte order, sector and mini-sector shifts.
        bytes = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                 0,    0,    0,    0,    0,    0,    0x3E, 0, 3, 0, 0xFE, 0xFF, 9, 0, 6, 0};
        // Sector s starts at file offset 512 + 512*s, right after the 512-byte header.
        bytes.resize(512 + 512 * sectorCount, 0);
        set(Cfat, 0);
        set(Dirstart, kEnd);
        set(Cutoff, 4096);
        set(Sfatstart, kEnd);
        set(Csfat, 0);
        set(Difstart, kEnd);
        // All 109 FAT slots in the header start free, matching the FAT count of zero set above.
        for (size_t i = 0; i < 109; ++i) msat(i, kFree);
    }

    // Byte offsets of header fields, each written as 32 bits by set.
    enum Field : size_t { Cfat = 44, Dirstart = 48, Cutoff = 56, Sfatstart = 60, Csfat = 64,
                          Difstart = 68, Cdif = 72 };
    void set(Field f, uint32_t v) { put32(bytes, f, v); }
    // The header's list of FAT sectors starts at byte 76, four bytes per slot.
    void msat(size_t slot, uint32_t id) { put32(bytes, 76 + 4 * slot, id); }
    // Value index (0 ... 127) of sector s.
    void value(uint32_t s, size_t index, uint32_t v) { put32(bytes, 512 + 512 * size_t{s} + 4 * index, v); }
    // Fills a whole sector with one byte value.
    void fill(uint32_t s, uint8_t byte) {
        std::fill_n(bytes.begin() + static_cast<long>(512 + 512 * size_t{s}), 512, byte);
    }
    // Nothing is grown, so the data must fit within the bytes already sized.
    void write(size_t fileOffset, const std::vector<uint8_t>& data) {
        std::copy(data.begin(), data.end(), bytes.begin() + static_cast<long>(fileOffset));
    }
    // Directory entry slot (0 ... 3) of sector s.
    void entry(uint32_t s, size_t slot, const std::u16string& name, uint8_t type, uint32_t start,
               uint32_t size) {
        // Entries are 128 bytes, four to a sector. The name is cut at 32 UTF-16 units. Its stored
        // length counts bytes with the terminator: "Book" gives 2*(4+1) = 10. The three links at
        // 68, 72 and 76 are left free.
        const size_t at = 512 + 512 * size_t{s} + 128 * slot;
        for (size_t i = 0; i < name.size() && i < 32; ++i) put16(bytes, at + 2 * i, name[i]);
        put16(bytes, at + 64, static_cast<uint32_t>(2 * (name.size() + 1)));
        bytes[at + 66] = type;
        put32(bytes, at + 68, kFree);
        put32(bytes, at + 72, kFree);
        put32(bytes, at + 76, kFree);
        put32(bytes, at + 116, start);
        put32(bytes, at + 120, size);
    }
};

// One stream to place in the file: its directory name and its contents.
struct StreamSpec {
    std::u16string name;
    std::vector<uint8_t> data;
};

// A well-formed compound file holding the streams (mini stream for those below cutoff):
// FAT sectors first, then directory, mini FAT, mini stream and the big streams.
inline std::vector<uint8_t> buildCfb(const std::vector<StreamSpec>& streams, uint32_t cutoff = 4096) {
    // Streams below the cutoff take 64-byte mini sectors, and the rest 512-byte sectors, so a
    // stream of exactly the cutoff size is big. A 100-byte stream takes 2 mini sectors.
    auto ceilDiv = [](size_t a, size_t b) { return (a + b - 1) / b; };
    size_t miniSectors = 0;
    std::vector<size_t> miniStart(streams.size()), bigSectors(streams.size());
    for (size_t i = 0; i < streams.size(); ++i) {
        if (streams[i].data.size() < cutoff) {
            miniStart[i] = miniSectors;
            miniSectors += ceilDiv(streams[i].data.size(), 64);
        } else {
            bigSectors[i] = ceilDiv(streams[i].data.size(), 512);
        }
    }
    // One entry more than there are streams, for the root: 4 streams need 5 entries, so 2 sectors.
    const size_t dirSectors = ceilDiv(streams.size() + 1, 4);
    const size_t miniFatSectors = ceilDiv(miniSectors, 128);
    // A mini FAT sector holds 128 entries, and a 512-byte sector holds 8 mini sectors.
    const size_t miniStreamSectors = ceilDiv(miniSectors * 64, 512);
    size_t total = dirSectors + miniFatSectors + miniStreamSectors;
    for (size_t b : bigSectors) total += b;
    // The header lists 109 FAT sectors; DIF sectors of 127 entries list the rest.
    size_t fatSectors = 1, difSectors = 0;
    // The FAT must also cover its own sectors and the DIF sectors, so the count grows until it is
    // enough. For 200 data sectors: 1 gives ceil(201/128) = 2, then 2 gives ceil(202/128) = 2,
    // which holds.
    for (;;) {
        difSectors = fatSectors > 109 ? ceilDiv(fatSectors - 109, 127) : 0;
        const size_t needed = ceilDiv(total + fatSectors + difSectors, 128);
        if (needed <= fatSectors) break;
        fatSectors = needed;
    }

    // The file holds the FAT sectors first, then the DIF sectors, then the data sectors in the
    // order chain hands them out.
    RawCfb cfb(fatSectors + difSectors + total);
    std::vector<uint32_t> fat(fatSectors * 128, kFree);
    uint32_t next = 0;
    // Hands out count consecutive sectors from next, each linked to the following one and the last
    // ended with kEnd. A count of zero takes no sector and gives kEnd as the start.
    auto chain = [&](size_t count) {
        const uint32_t first = count ? next : kEnd;
        for (size_t k = 0; k < count; ++k, ++next) fat[next] = (k + 1 < count) ? next + 1 : kEnd;
        return first;
    };
    // The header lists the first 109 FAT sectors; any more are listed by the DIF sectors.
    for (size_t k = 0; k < fatSectors; ++k, ++next) {
        fat[next] = kFatSect;
        if (k < 109) cfb.msat(k, static_cast<uint32_t>(k));
    }
    if (difSectors > 0) {
        const auto firstDif = static_cast<uint32_t>(fatSectors);
        cfb.set(RawCfb::Difstart, firstDif);
        cfb.set(RawCfb::Cdif, static_cast<uint32_t>(difSectors));
        for (size_t d = 0; d < difSectors; ++d, ++next) {
            fat[next] = 0xFFFFFFFC;  // DIF sector
            const auto sector = static_cast<uint32_t>(firstDif + d);
            // Each DIF sector lists 127 FAT sector numbers, continuing after the header's 109. Its
            // last value links to the next DIF sector or ends the chain.
            for (size_t slot = 0; slot < 127; ++slot) {
                const size_t k = 109 + 127 * d + slot;
                cfb.value(sector, slot, k < fatSectors ? static_cast<uint32_t>(k) : kFree);
            }
            cfb.value(sector, 127, d + 1 < difSectors ? sector + 1 : kEnd);
        }
    }
    const uint32_t dirStart = chain(dirSectors);
    const uint32_t miniFatStart = chain(miniFatSectors);
    const uint32_t miniStreamStart = chain(miniStreamSectors);
    std::vector<uint32_t> bigStart(streams.size(), kEnd);
    for (size_t i = 0; i < streams.size(); ++i) {
        if (streams[i].data.size() >= cutoff) bigStart[i] = chain(bigSectors[i]);
    }
    // The FAT entries go 128 to a sector into sectors 0 onward, which are the sectors marked as
    // FAT above.
    for (size_t s = 0; s < fat.size(); ++s) cfb.value(static_cast<uint32_t>(s / 128), s % 128, fat[s]);

    cfb.set(RawCfb::Cfat, static_cast<uint32_t>(fatSectors));
    cfb.set(RawCfb::Dirstart, dirStart);
    cfb.set(RawCfb::Cutoff, cutoff);
    cfb.set(RawCfb::Sfatstart, miniFatStart);
    cfb.set(RawCfb::Csfat, static_cast<uint32_t>(miniFatSectors));

    // Mini FAT: each mini stream's sectors chained in order.
    std::vector<uint32_t> miniFat(miniFatSectors * 128, kFree);
    for (size_t i = 0; i < streams.size(); ++i) {
        if (streams[i].data.size() >= cutoff) continue;
        const size_t n = ceilDiv(streams[i].data.size(), 64);
        for (size_t k = 0; k < n; ++k) {
            // The mini stream's sectors are consecutive, so a single offset reaches each stream:
            // mini start times 64 bytes past the mini stream's first sector.
            miniFat[miniStart[i] + k] = k + 1 < n ? static_cast<uint32_t>(miniStart[i] + k + 1) : kEnd;
        }
        const size_t at = 512 + 512 * size_t{miniStreamStart} + 64 * miniStart[i];
        cfb.write(at, streams[i].data);
    }
    for (size_t s = 0; s < miniFat.size(); ++s) {
        cfb.value(static_cast<uint32_t>(miniFatStart + s / 128), s % 128, miniFat[s]);
    }
    for (size_t i = 0; i < streams.size(); ++i) {
        if (bigStart[i] != kEnd) cfb.write(512 + 512 * size_t{bigStart[i]}, streams[i].data);
    }

    // The root entry holds the mini stream's start and its size in bytes. With no mini sectors it
    // has no start.
    cfb.entry(dirStart, 0, u"Root Entry", 5, miniStreamSectors ? miniStreamStart : kEnd,
              static_cast<uint32_t>(miniSectors * 64));
    for (size_t i = 0; i < streams.size(); ++i) {
        const size_t slot = i + 1;
        // An empty stream gets kEnd as its start. It is below the cutoff and takes zero mini
        // sectors.
        const uint32_t start = streams[i].data.size() >= cutoff
                                   ? bigStart[i]
                                   : (streams[i].data.empty() ? kEnd : static_cast<uint32_t>(miniStart[i]));
        // Slot i+1, because slot 0 is the root. Four entries fit in each sector, which picks the
        // sector.
        cfb.entry(static_cast<uint32_t>(dirStart + slot / 4), slot % 4, streams[i].name, 2, start,
                  static_cast<uint32_t>(streams[i].data.size()));
    }
    return cfb.bytes;
}

// BIFF records.
inline Bytes record(uint16_t id, const Bytes& body) {
    // Header: the 16-bit id, then the body length as 16 bits, then the body.
    Bytes r;
    r.u16(id).u16(static_cast<uint32_t>(body.size())).raw(body.v);
    return r;
}

// A BIFF8 string body as SST, LABEL and BOUNDSHEET hold it: option byte, then characters.
inline Bytes compressed(const std::string& latin1) { return Bytes().u8(0).ascii(latin1); }
// Option byte 1 marks two bytes per character; compressed writes 0 and one byte per character.
inline Bytes wide(const std::u16string& s) { return Bytes().u8(1).utf16(s); }

struct SheetSpec {
    std::string name;
    std::vector<Bytes> records;  // between the sheet's BOF and EOF
    // False leaves the sheet without its closing EOF record.
    bool eof = true;
};

// A workbook stream: globals (BOF, the given records, one BOUNDSHEET per sheet, EOF), then
// each sheet. version 0x0600 is BIFF8, 0x0500 BIFF5.
inline std::vector<uint8_t> workbookStream(const std::vector<Bytes>& globals,
                                           const std::vector<SheetSpec>& sheets,
                                           uint16_t version = 0x0600) {
    // Any version other than 0x0600 gets the BIFF5 layout.
    const bool biff5 = version != 0x0600;
    Bytes out;
    out.raw(record(0x0809, Bytes().u16(version).u16(5).u16(0).u16(0).u32(0).u32(0)).v);
    for (const Bytes& r : globals) out.raw(r.v);
    std::vector<size_t> patch;
    for (const SheetSpec& s : sheets) {
        Bytes body;
        // The first 32 bits are patched below with the offset of the sheet's BOF. The name length
        // is one byte, and BIFF8 adds an option byte before the name.
        body.u32(0).u8(0).u8(0).u8(static_cast<uint32_t>(s.name.size()));
        if (!biff5) body.u8(0);
        body.ascii(s.name);
        // The offset field lies 4 bytes past the record start, after id and length.
        patch.push_back(out.size() + 4);
        out.raw(record(0x0085, body).v);
    }
    out.raw(record(0x000A, Bytes()).v);
    for (size_t i = 0; i < sheets.size(); ++i) {
        // The sheet's BOF starts at the current end, so that position goes into its BOUNDSHEET.
        put32(out.v, patch[i], static_cast<uint32_t>(out.size()));
        out.raw(record(0x0809, Bytes().u16(version).u16(0x10).u16(0).u16(0).u32(0).u32(0)).v);
        for (const Bytes& r : sheets[i].records) out.raw(r.v);
        if (sheets[i].eof) out.raw(record(0x000A, Bytes()).v);
    }
    return out.v;
}

// Cell records.
inline Bytes rowRecord(uint16_t row, uint16_t first, uint16_t lastPlusOne) {
    return record(0x0208, Bytes().u16(row).u16(first).u16(lastPlusOne).u16(255).u16(0).u16(0).u32(0x100));
}
// rk is written as given and must already be encoded.
inline Bytes rkRecord(uint16_t row, uint16_t col, uint16_t xf, uint32_t rk) {
    return record(0x027E, Bytes().u16(row).u16(col).u16(xf).u32(rk));
}
inline Bytes numberRecord(uint16_t row, uint16_t col, uint16_t xf, double v) {
    return record(0x0203, Bytes().u16(row).u16(col).u16(xf).f64(v));
}
inline Bytes labelSstRecord(uint16_t row, uint16_t col, uint32_t index) {
    return record(0x00FD, Bytes().u16(row).u16(col).u16(0).u32(index));
}
inline Bytes labelRecord(uint16_t row, uint16_t col, const std::string& latin1) {
    return record(0x0204, Bytes().u16(row).u16(col).u16(0).u16(static_cast<uint32_t>(latin1.size()))
                              .raw(compressed(latin1).v));
}
inline Bytes blankRecord(uint16_t row, uint16_t col) {
    return record(0x0201, Bytes().u16(row).u16(col).u16(0));
}
// MULBLANK over columns first ... last (as the record claims) with xfs XF indexes.
inline Bytes mulblankRecord(uint16_t row, uint16_t first, uint16_t last, size_t xfs) {
    Bytes b;
    b.u16(row).u16(first);
    // The last column follows the XF list and is not matched against the count, so a record can
    // disagree with itself.
    for (size_t i = 0; i < xfs; ++i) b.u16(0);
    return record(0x00BE, b.u16(last));
}
// MULRK over columns first ... last (as the record claims), one integer RK per value.
inline Bytes mulrkRecord(uint16_t row, uint16_t first, uint16_t last, const std::vector<uint32_t>& values) {
    Bytes b;
    b.u16(row).u16(first);
    // Each value is shifted left by two with bit 1 set, marking an integer RK: 7 becomes 30.
    for (uint32_t v : values) b.u16(0).u32((v << 2) | 2);
    return record(0x00BD, b.u16(last));
}

// Hyperlinks: a counted UTF-16 string, the head of an HLINK body, a URL link.
inline Bytes counted(const std::u16string& s) {
    // The count includes the terminating zero: "ab" writes 3, then a, b and 0.
    return Bytes().u32(static_cast<uint32_t>(s.size() + 1)).utf16(s).u16(0);
}
inline const std::vector<uint8_t> kUrlMoniker = {0xE0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                                 0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
inline Bytes hlinkHead(uint16_t firstRow, uint16_t lastRow, uint16_t firstCol, uint16_t lastCol,
                       uint32_t flags) {
    Bytes b;
    b.u16(firstRow).u16(lastRow).u16(firstCol).u16(lastCol).zeros(16).u32(2).u32(flags);
    return b;
}
inline Bytes urlLinkRecord(uint16_t firstRow, uint16_t lastRow, uint16_t firstCol, uint16_t lastCol,
                           const std::u16string& description, const std::u16string& url) {
    // Flags are 0x17 with a description and 0x03 without. The description comes first, then the
    // URL moniker, the URL's byte length with terminator, and the URL itself.
    Bytes b = hlinkHead(firstRow, lastRow, firstCol, lastCol, description.empty() ? 0x03 : 0x17);
    if (!description.empty()) b.raw(counted(description).v);
    b.raw(kUrlMoniker).u32(static_cast<uint32_t>(2 * (url.size() + 1))).utf16(url).u16(0);
    return record(0x01B8, b);
}

// XF record with the given format number (BIFF8: 20 bytes, BIFF5: 16 bytes).
inline Bytes xfRecord(uint16_t format, bool biff5 = false) {
    Bytes b;
    // After the first three fields, BIFF8 adds 14 zero bytes for 20 in all, and BIFF5 adds 10 for
    // 16.
    b.u16(0).u16(format).u16(0);
    b.zeros(biff5 ? 10 : 14);
    return record(0x00E0, b);
}
inline Bytes formatRecord(uint16_t index, const std::string& pattern) {
    // The pattern follows its 16-bit length as a compressed string.
    return record(0x041E, Bytes().u16(index).u16(static_cast<uint32_t>(pattern.size())).raw(compressed(pattern).v));
}

}  // namespace xlstest
