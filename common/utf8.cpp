/*
 * Validates, decodes and encodes UTF-8 by the ranges of the lead byte, and finds where ASCII runs
 * end. utf8SequenceLength decides whether a sequence is valid, utf8CodePoint then decodes it
 * without checking again, and isValidUtf8 pairs asciiRunEnd with the length check so ASCII is
 * skipped quickly.
 */
#include "common/utf8.h"

#include <cstring>
#include <string>

namespace common {

size_t utf8SequenceLength(std::string_view text, size_t pos) {
    if (pos >= text.size()) return 0;
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text[pos + i]); };
    // Checks the bound first, so a sequence cut off at the end of the text gives 0 instead of
    // reading past it.
    auto cont = [&](size_t i) { return pos + i < text.size() && (byte(i) & 0xC0) == 0x80; };
    uint8_t b0 = byte(0);
    if (b0 < 0x80) return 1;
    if (b0 < 0xC2) return 0;  // continuation byte or overlong two-byte lead
    if (b0 < 0xE0) return cont(1) ? 2 : 0;
    if (b0 < 0xF0) {
        if (!cont(1) || !cont(2)) return 0;
        uint8_t b1 = byte(1);
        // E0 80 80 would spell U+0000 in three bytes; ED A0 80 and above would be U+D800 to
        // U+DFFF.
        if (b0 == 0xE0 && b1 < 0xA0) return 0;   // overlong
        if (b0 == 0xED && b1 >= 0xA0) return 0;  // surrogates
        return 3;
    }
    if (b0 < 0xF5) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        uint8_t b1 = byte(1);
        if (b0 == 0xF0 && b1 < 0x90) return 0;   // overlong
        if (b0 == 0xF4 && b1 >= 0x90) return 0;  // above U+10FFFF
        return 4;
    }
    return 0;
}

uint32_t utf8CodePoint(std::string_view text, size_t pos, size_t length) {
    auto byte = [&](size_t i) { return uint32_t{static_cast<uint8_t>(text[pos + i])}; };
    switch (length) {
        case 1: return byte(0);
        case 2: return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
        // E2 80 A8: 2 << 12 | 0 << 6 | 0x28 gives 0x2028.
        case 3: return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
        case 4:
            return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 |
                   (byte(3) & 0x3F);
        default: return 0xFFFD;
    }
}

size_t asciiRunEnd(std::string_view text, size_t pos) {
    constexpr uint64_t kHighBits = 0x8080808080808080ULL;
    // Testing pos <= size first keeps size - pos from wrapping; memcpy reads the word without
    // needing alignment, and a word with any high bit set falls through to the byte loop, which
    // finds the exact offset.
    while (pos <= text.size() && text.size() - pos >= sizeof(uint64_t)) {
        uint64_t word = 0;
        std::memcpy(&word, text.data() + pos, sizeof word);
        if ((word & kHighBits) != 0) break;
        pos += sizeof word;
    }
    while (pos < text.size() && static_cast<uint8_t>(text[pos]) < 0x80) ++pos;
    return pos;
}

bool isValidUtf8(std::string_view text) {
    size_t pos = 0;
    while ((pos = asciiRunEnd(text, pos)) < text.size()) {
        size_t length = utf8SequenceLength(text, pos);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // Example: 0xE9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace common
