#pragma once
// Messages are ASCII almost throughout; scans that only care about the other bytes skip the
// ASCII runs eight bytes at a time.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace xslt {

// The offset of the first byte at or after `pos` that is not ASCII; the size when none is.
inline size_t asciiRunEnd(std::string_view text, size_t pos) {
    constexpr uint64_t kHighBits = 0x8080808080808080ULL;
    while (text.size() - pos >= sizeof(uint64_t)) {
        uint64_t word = 0;
        std::memcpy(&word, text.data() + pos, sizeof word);
        if ((word & kHighBits) != 0) break;
        pos += sizeof word;
    }
    while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80) ++pos;
    return pos;
}

}  // namespace xslt
