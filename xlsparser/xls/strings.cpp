// String bodies and the shared-string table, which the format lets run on over CONTINUE
// records: a string cut inside its characters goes on after a new option byte, and the counts
// of what the cut left unread are carried in the workbook's continuation fields.

#include <algorithm>

#include "xlsparser/ole2/utf16.h"
#include "xlsparser/xls/windows1251.h"
#include "xlsparser/xls/workbook.h"

namespace xls {

namespace {

// Drops n bytes of a string's tail; returns the outcome and how many were not there.
ole2::IoCode dropTail(ByteReader& r, size_t n, size_t& missing) {
    const size_t present = std::min(n, r.remaining());
    missing = n - present;
    return r.skip(n);
}

}  // namespace

StringRead WorkBook::get_string(ByteReader& r, uint16_t n) {
    StringRead out;
    if (Is5ver) {
        auto bytes = r.take(n);
        out.text = decodeWindows1251(bytes);
        if (bytes.empty() && n > 0) out.status = ole2::IoCode::EndOfStream;
        return out;
    }

    using ole2::IoCode;
    uint8_t option = 0;
    IoCode last = r.u8(option);
    bool headFailed = last != IoCode::Ok;

    uint16_t runs = 0;
    if (option & 0x08) {
        last = r.u16(runs);
        headFailed = headFailed || last != IoCode::Ok;
    } else if (continue_rich != 0) {
        runs = continue_rich;
        continue_rich = 0;
    }

    uint32_t phonetic = 0;
    if (option & 0x04) {
        last = r.u32(phonetic);
        headFailed = headFailed || last != IoCode::Ok;
    } else if (continue_apsb != 0) {
        phonetic = continue_apsb;
        continue_apsb = 0;
    }

    size_t got = 0;
    if (option & 0x01) {
        std::vector<uint16_t> units;
        units.reserve(std::min<size_t>(n, r.remaining() / 2));
        if (!headFailed) {
            while (units.size() < n) {
                uint16_t u = 0;
                last = r.u16(u);
                if (last != IoCode::Ok) break;
                units.push_back(u);
            }
        }
        got = units.size();
        out.text = ole2::utf16ToUtf8(units);
    } else {
        auto bytes = r.take(n);
        got = bytes.size();
        if (std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b < 0x80; })) {
            out.text.assign(bytes.begin(), bytes.end());
        } else {
            out.text.reserve(2 * got);
            for (uint8_t b : bytes) {
                if (b < 0x80) {
                    out.text.push_back(static_cast<char>(b));
                } else {
                    out.text.push_back(static_cast<char>(0xC0 | (b >> 6)));
                    out.text.push_back(static_cast<char>(0x80 | (b & 0x3F)));
                }
            }
        }
        last = got < n ? IoCode::EndOfStream : IoCode::Ok;
    }
    if (got < n) continue_utf16 = static_cast<uint16_t>(n - got);
    const bool charsComplete = got == n;

    size_t missing = 0;
    if (runs != 0) {
        const auto runBytes = static_cast<uint16_t>(4u * runs);
        const bool nothingLeft = r.remaining() == 0;
        size_t runsMissing = 0;
        IoCode dropped = dropTail(r, runBytes, runsMissing);
        if (dropped != IoCode::Ok || runBytes != 0) last = dropped;
        if (nothingLeft && runBytes != 0) continue_rich = runs;
        missing += runsMissing;
    }
    if (phonetic != 0) {
        const bool nothingLeft = r.remaining() == 0;
        size_t phoneticMissing = 0;
        last = dropTail(r, phonetic, phoneticMissing);
        if (nothingLeft) continue_apsb = phonetic;
        missing += phoneticMissing;
    }
    out.status = last;
    if (charsComplete && missing > 0) out.tailMissing = static_cast<uint32_t>(std::min<size_t>(missing, UINT32_MAX));
    return out;
}

uint32_t WorkBook::readSst(ByteReader& r, uint64_t restOfStream) {
    uint32_t total = 0;
    uint32_t count = 0;
    r.u32(total);
    r.u32(count);
    // Every string takes at least three bytes (length and option byte), so a count beyond a
    // third of what is left of the stream cannot be true and must not size the table.
    const uint64_t room = (r.remaining() + restOfStream) / 3;
    sstCount_ = static_cast<uint32_t>(std::min<uint64_t>(count, room));
    sstChars_.clear();
    sstEnds_.clear();
    // The strings cannot hold more bytes than the stream has left. Reserving that much up
    // front spares the copies of a growing buffer; pages that stay unused cost nothing.
    sstChars_.reserve(static_cast<size_t>(std::min<uint64_t>(r.remaining() + restOfStream, uint64_t{1} << 26)));
    sstEnds_.reserve(sstCount_);
    sstPendingSkip_ = 0;
    return readSstStrings(r, 0);
}

uint32_t WorkBook::readSstContinue(ByteReader& r, uint32_t index) {
    if (sstPendingSkip_ > 0) {
        // The record begins inside the runs or phonetic block of a string that is complete.
        const auto here = static_cast<uint32_t>(std::min<size_t>(sstPendingSkip_, r.remaining()));
        r.skip(here);
        sstPendingSkip_ -= here;
        if (sstPendingSkip_ > 0) return index;
    }
    if (continue_utf16 >= 1) {
        const uint16_t rest = continue_utf16;
        continue_utf16 = 0;
        if (index >= sstCount_) return index;
        StringRead s = get_string(r, rest);
        appendSst(index, s.text);
        if (!afterSstString(s, index)) return index;
    }
    return readSstStrings(r, index);
}

bool WorkBook::afterSstString(const StringRead& s, uint32_t& index) {
    if (s.tailMissing > 0) {
        // All characters are in; the rest of its runs and phonetic block opens the next
        // record, which must then go on with the next string.
        sstPendingSkip_ = s.tailMissing;
        continue_rich = 0;
        continue_apsb = 0;
        ++index;
        return false;
    }
    if (s.status == ole2::IoCode::EndOfStream) return false;  // the string goes on
    ++index;
    return true;
}

uint32_t WorkBook::readSstStrings(ByteReader& r, uint32_t index) {
    while (index < sstCount_) {
        uint16_t length = 0;
        const ole2::IoCode read = r.u16(length);
        if (read == ole2::IoCode::EndOfStream) break;
        if (read != ole2::IoCode::Ok) {
            ++index;
            continue;
        }
        StringRead s = get_string(r, length);
        appendSst(index, s.text);
        if (!afterSstString(s, index)) break;
    }
    return index;
}

}  // namespace xls
