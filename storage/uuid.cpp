/*
 * Parses the four text forms of a UUID by choosing on length alone. Braces or the URN prefix are
 * stripped, and the 36- or 32-character core goes to readDigits, which fills the 16 bytes two hex
 * digits at a time. formatUuid writes the bytes back as lower-case hex in the hyphenated form.
 */
#include "storage/uuid.h"

namespace storage {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Folds ASCII letters only; used to accept "URN:UUID:" as well as "urn:uuid:".
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y) return false;
    }
    return true;
}

// Reads 32 hex digits, skipping a hyphen at each of the given offsets.
common::Result<Uuid> readDigits(std::string_view text, bool hyphenated) {
    Uuid id;
    size_t pos = 0;
    for (size_t i = 0; i < 16; ++i) {
        // Callers always pass exactly 36 characters (hyphenated) or 32, which keeps every index in
        // range. The positions 8, 13, 18 and 23 are where the hyphens fall in the 8-4-4-4-12
        // layout.
        if (hyphenated && (pos == 8 || pos == 13 || pos == 18 || pos == 23)) {
            if (text[pos] != '-') return common::Error{"invalid UUID format"};
            ++pos;
        }
        int high = hexValue(text[pos]);
        int low = hexValue(text[pos + 1]);
        if (high < 0 || low < 0) return common::Error{"invalid UUID format"};
        // The first digit is the high nibble: "a5" gives 0xA5.
        id.bytes[i] = static_cast<uint8_t>(high << 4 | low);
        pos += 2;
    }
    return id;
}

}  // namespace

common::Result<Uuid> parseUuid(std::string_view text) {
    constexpr std::string_view kUrnPrefix = "urn:uuid:";
    // The length alone selects the form, e.g. 38 characters must be braces around the 36-character
    // form.
    switch (text.size()) {
        case 36:
            return readDigits(text, true);
        case 38:
            if (text.front() != '{' || text.back() != '}')
                return common::Error{"invalid UUID format"};
            return readDigits(text.substr(1, 36), true);
        case 45:
            if (!equalsIgnoringCase(text.substr(0, kUrnPrefix.size()), kUrnPrefix))
                return common::Error{"invalid UUID format"};
            return readDigits(text.substr(kUrnPrefix.size()), true);
        case 32:
            return readDigits(text, false);
        default:
            return common::Error{"invalid UUID length: " + std::to_string(text.size())};
    }
}

std::string formatUuid(const Uuid& id) {
    constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (size_t i = 0; i < id.bytes.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 layout.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kHex[id.bytes[i] >> 4];
        out += kHex[id.bytes[i] & 0xF];
    }
    return out;
}

}  // namespace storage
