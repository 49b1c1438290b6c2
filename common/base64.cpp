/*
 * Decodes and encodes standard base64 with "+", "/" and "=" padding. The decoder takes a fast path
 * over groups of four valid symbols. It then falls back to one quantum at a time, which skips CR
 * and LF, accepts padding only at the very end, and reports the offset of the first bad byte. The
 * encoder always pads its output to a multiple of four.
 */
#include "common/base64.h"

#include <array>
#include <cstdint>

namespace common {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kInvalid = 0xff;

// Every byte outside the alphabet maps to kInvalid, including "=", CR and LF, so the fast loop
// stops on each of them.
constexpr std::array<uint8_t, 256> makeDecodeMap() {
    std::array<uint8_t, 256> map{};
    for (auto& v : map) v = kInvalid;
    for (size_t i = 0; i < kAlphabet.size(); ++i)
        map[static_cast<uint8_t>(kAlphabet[i])] = static_cast<uint8_t>(i);
    return map;
}
constexpr auto kDecodeMap = makeDecodeMap();

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

Error corruptAt(size_t offset) {
    return Error{"illegal base64 data at input byte " + std::to_string(offset)};
}

}  // namespace

Result<std::string> decodeBase64(std::string_view src) {
    // Every decoded quantum takes at least four input bytes, so this bounds the output.
    std::string out(src.size() / 4 * 3 + 3, '\0');
    char* dst = out.data();
    const auto finish = [&]() -> Result<std::string> {
        out.resize(static_cast<size_t>(dst - out.data()));
        return std::move(out);
    };
    size_t si = 0;
    while (true) {
        // Runs of four plain symbols, the bulk of any upload, go straight through.
        while (src.size() - si >= 4) {
            const uint32_t a = kDecodeMap[static_cast<uint8_t>(src[si])];
            const uint32_t b = kDecodeMap[static_cast<uint8_t>(src[si + 1])];
            const uint32_t c = kDecodeMap[static_cast<uint8_t>(src[si + 2])];
            const uint32_t d = kDecodeMap[static_cast<uint8_t>(src[si + 3])];
            // Symbol values 0 to 63 use only the low six bits, while kInvalid sets the top two.
            // One test of the OR therefore catches a non-symbol in any of the four slots.
            if (((a | b | c | d) & 0xc0) != 0) break;  // not a symbol: kInvalid has these bits
            const uint32_t v = a << 18 | b << 12 | c << 6 | d;
            dst[0] = static_cast<char>(v >> 16 & 0xff);
            dst[1] = static_cast<char>(v >> 8 & 0xff);
            dst[2] = static_cast<char>(v & 0xff);
            dst += 3;
            si += 4;
        }
        // One quantum of up to four symbols; line breaks inside it do not count.
        std::array<uint8_t, 4> quantum{};
        size_t symbols = 4;
        bool last = false;
        for (size_t j = 0; j < 4; ++j) {
            if (si == src.size()) {
                // Input that ends exactly on a quantum boundary finishes here, so empty input
                // gives an empty string.
                if (j == 0) return finish();
                // A partial quantum without its padding.
                return corruptAt(si - j);
            }
            char in = src[si++];
            uint8_t value = kDecodeMap[static_cast<uint8_t>(in)];
            if (value != kInvalid) {
                quantum[j] = value;
                continue;
            }
            if (isLineBreak(in)) {
                // Undoes the loop's increment, so a line break does not use up a quantum slot.
                --j;
                continue;
            }
            if (in != '=') return corruptAt(si - 1);
            // Padding: only after two or three symbols, and "==" after two.
            if (j < 2) return corruptAt(si - 1);
            if (j == 2) {
                while (si < src.size() && isLineBreak(src[si])) ++si;
                // "TW=" at the end of the input lacks its second "=" and is reported at the input
                // length.
                if (si == src.size()) return corruptAt(src.size());
                if (src[si] != '=') return corruptAt(si - 1);
                ++si;
            }
            while (si < src.size() && isLineBreak(src[si])) ++si;
            // Only line breaks may follow padding; any other byte is reported at its own offset.
            if (si < src.size()) return corruptAt(si);
            // symbols is the count of real symbols: 2 gives one byte and 3 gives two. Example:
            // "TWE=" gives symbols 3 and the bytes "Ma".
            symbols = j;
            last = true;
            break;
        }
        // Slots never filled stay 0 from the initialisation, so padded positions add no bits.
        uint32_t v = uint32_t{quantum[0]} << 18 | uint32_t{quantum[1]} << 12 |
                     uint32_t{quantum[2]} << 6 | uint32_t{quantum[3]};
        *dst++ = static_cast<char>(v >> 16 & 0xff);
        if (symbols >= 3) *dst++ = static_cast<char>(v >> 8 & 0xff);
        if (symbols == 4) *dst++ = static_cast<char>(v & 0xff);
        if (last) return finish();
    }
}

std::string encodeBase64(std::string_view bytes) {
    std::string out;
    // The output size is known exactly: four symbols for each started group of three bytes.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t v = uint32_t{static_cast<uint8_t>(bytes[i])} << 16 |
                     uint32_t{static_cast<uint8_t>(bytes[i + 1])} << 8 |
                     uint32_t{static_cast<uint8_t>(bytes[i + 2])};
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t v = uint32_t{static_cast<uint8_t>(bytes[i])} << 16;
        if (rest == 2) v |= uint32_t{static_cast<uint8_t>(bytes[i + 1])} << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        // Example: one trailing byte "M" encodes as "TQ==", and two trailing bytes "Ma" as "TWE=".
        out += rest == 2 ? kAlphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace common
