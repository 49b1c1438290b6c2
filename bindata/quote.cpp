#include <cstdint>

#include "bindata/bindata.h"
#include "common/utf8.h"

namespace bindata {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendHex(std::string& out, uint32_t value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        out += kHex[(value >> shift) & 0xF];
    }
}

// Printable as the quoting rule means it: graphic characters and the plain blank. Control
// characters, the C1 controls, separators other than the blank and unassigned-looking
// formatting characters are escaped; everything else shows as it is.
bool isPrintable(uint32_t cp) {
    if (cp < 0x20 || cp == 0x7F) return false;
    if (cp >= 0x80 && cp <= 0x9F) return false;
    if (cp == 0xA0 || cp == 0xAD) return false;  // no-break space, soft hyphen
    if (cp >= 0x2000 && cp <= 0x200F) return false;  // spaces and zero-width formatting
    if (cp >= 0x2028 && cp <= 0x202F) return false;  // separators, directional formatting
    if (cp >= 0x205F && cp <= 0x206F) return false;
    if (cp == 0x3000 || cp == 0xFEFF) return false;
    if (cp >= 0xFFF9 && cp <= 0xFFFB) return false;
    if ((cp & 0xFFFE) == 0xFFFE) return false;  // non-characters at the end of each plane
    if (cp >= 0xE000 && cp <= 0xF8FF) return false;     // private use
    if (cp >= 0xF0000) return false;                    // private use planes
    if (cp >= 0xE0000 && cp <= 0xE007F) return false;   // tags
    return true;
}

}  // namespace

std::string quote(std::string_view text) {
    std::string out = "\"";
    size_t pos = 0;
    while (pos < text.size()) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x80) {
            switch (byte) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\a': out += "\\a"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                case '\v': out += "\\v"; break;
                default:
                    if (byte < 0x20 || byte == 0x7F) {
                        out += "\\x";
                        appendHex(out, byte, 2);
                    } else {
                        out += static_cast<char>(byte);
                    }
            }
            ++pos;
            continue;
        }
        const size_t length = common::utf8SequenceLength(text, pos);
        if (length == 0) {
            out += "\\x";
            appendHex(out, byte, 2);
            ++pos;
            continue;
        }
        const uint32_t cp = common::utf8CodePoint(text, pos, length);
        if (isPrintable(cp)) {
            out.append(text.substr(pos, length));
        } else if (cp <= 0xFFFF) {
            out += "\\u";
            appendHex(out, cp, 4);
        } else {
            out += "\\U";
            appendHex(out, cp, 8);
        }
        pos += length;
    }
    out += '"';
    return out;
}

}  // namespace bindata
