/*
 * Reads an HLINK record body in a fixed order: the cell range, the flags, then the optional parts
 * the flag bits select (description, target frame, moniker, text mark). Counted strings are UTF-16
 * with a final terminator unit that is dropped. Every read goes through ByteReader, so a record
 * that ends early yields shorter or empty fields instead of a failure.
 */
#include "xlsparser/xls/hyperlink_record.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "xlsparser/ole2/utf16.h"

namespace xls {

namespace {

// Class ids compared with the 16 bytes that open the moniker. Only an exact match makes the reader
// take a URL or a file path.
constexpr std::array<uint8_t, 16> kUrlMoniker = {0xE0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                                 0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
constexpr std::array<uint8_t, 16> kFileMoniker = {0x03, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                  0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Up to n UTF-16 units, fewer when the record ends first.
std::vector<uint16_t> units(ByteReader& r, uint64_t n) {
    std::vector<uint16_t> out;
    // The reservation is capped by what the record still holds, so a huge count read from the
    // record cannot force a huge allocation.
    out.reserve(static_cast<size_t>(std::min<uint64_t>(n, r.remaining() / 2)));
    while (out.size() < n) {
        uint16_t u = 0;
        if (r.u16(u) != ole2::IoCode::Ok) break;
        out.push_back(u);
    }
    return out;
}

// n units of which the last is the terminator; a count of 0 leaves no room for it.
std::string textWithTerminator(ByteReader& r, uint64_t n) {
    std::vector<uint16_t> u = units(r, n);
    // For example, n = 5 keeps at most 4 units. If only 2 units were present, both are kept.
    const size_t keep = std::min<size_t>(u.size(), n > 0 ? static_cast<size_t>(n - 1) : 0);
    return ole2::utf16ToUtf8(std::span<const uint16_t>(u.data(), keep));
}

std::string countedString(ByteReader& r) { return textWithTerminator(r, r.u32or0()); }

}  // namespace

HyperLink readHyperLink(ByteReader& r) {
    HyperLink h;
    r.u16(h.range.FirstRowB);
    r.u16(h.range.LastRowB);
    r.u16(h.range.FristColB);
    r.u16(h.range.LastColB);
    // The 20 bytes between the range and the flags are passed over unread.
    r.skip(20);
    const uint32_t flags = r.u32or0();
    // The description is read when either of the two bits is set.
    if (flags & 0x14) h.Description = countedString(r);
    if (flags & 0x80) h.TargetFrame = countedString(r);
    if (flags & 0x01) {
        std::array<uint8_t, 16> clsid{};
        auto raw = r.take(16);
        std::copy(raw.begin(), raw.end(), clsid.begin());
        if (clsid == kUrlMoniker) {
            h.IsUrl = true;
            // The URL length is given in bytes and is halved to units. For example, 24 bytes give
            // 12 units, and dropping the terminator leaves 11 characters.
            h.Url = textWithTerminator(r, r.u32or0() / 2);
        } else if (clsid == kFileMoniker) {
            r.u16or0();  // up-level count
            auto shortPath = r.take(r.u32or0());
            // The short path is kept as raw bytes, not decoded.
            h.ShortedFilePath.assign(shortPath.begin(), shortPath.end());
            r.skip(24);
            // A nonzero size means an extended path follows. Its byte count is halved to units and
            // no terminator is dropped.
            if (r.u32or0() != 0) {
                const uint32_t bytes = r.u32or0();
                r.skip(2);
                h.ExtendedFilePath = ole2::utf16ToUtf8(units(r, bytes / 2));
            }
        }
    }
    if (flags & 0x08) h.TextMark = countedString(r);
    return h;
}

}  // namespace xls
