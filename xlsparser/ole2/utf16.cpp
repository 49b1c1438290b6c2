/*
 * Converts UTF-16 code units to UTF-8. ASCII units are pushed as they are, and a high surrogate
 * followed by a low one becomes one code point. Any other surrogate becomes U+FFFD; every other
 * unit is encoded by common::appendUtf8.
 */
#include "xlsparser/ole2/utf16.h"

#include "common/utf8.h"

namespace ole2 {

void appendUtf16(std::string& out, std::span<const uint16_t> units) {
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t u = units[i];
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
            continue;
        }
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Example: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            uint32_t cp = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
            common::appendUtf8(out, cp);
            ++i;
            continue;
        }
        if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;
        common::appendUtf8(out, u);
    }
}

std::string utf16ToUtf8(std::span<const uint16_t> units) {
    std::string out;
    appendUtf16(out, units);
    return out;
}

}  // namespace ole2
