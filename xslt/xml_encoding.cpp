/*
 * Works out the character encoding of an XML document's bytes and converts those bytes to UTF-8.
 * documentEncoding first checks for a byte order mark, then for an encoding pseudo-attribute in
 * the XML declaration, whose label is resolved through kLabels; failing both it falls back to
 * UTF-8. decodeToUtf8 then picks a decoder by that canonical name: UTF-16 and x-user-defined are
 * decoded by hand, single-byte encodings through a 128-entry table probed from iconv, and
 * multi-byte ones by streaming iconv. Malformed input becomes U+FFFD rather than an error; errors
 * come from an unknown label, an encoding with no decoder, or a converter iconv cannot open.
 */
#include "xslt/xml_encoding.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <utility>

#include "common/utf8.h"

namespace xslt {
namespace {

// Pairs one lowercase label with the canonical encoding name it resolves to; lookups compare
// labels ignoring ASCII case.
struct Label {
    std::string_view label;
    std::string_view encoding;
};

// Every label of the Encoding Standard with the encoding it names.
constexpr Label kLabels[] = {
    {"unicode-1-1-utf-8", "UTF-8"}, {"unicode11utf8", "UTF-8"}, {"unicode20utf8", "UTF-8"},
    {"utf-8", "UTF-8"}, {"utf8", "UTF-8"}, {"x-unicode20utf8", "UTF-8"},
    {"866", "IBM866"}, {"cp866", "IBM866"}, {"csibm866", "IBM866"}, {"ibm866", "IBM866"},
    {"csisolatin2", "ISO-8859-2"}, {"iso-8859-2", "ISO-8859-2"}, {"iso-ir-101", "ISO-8859-2"},
    {"iso8859-2", "ISO-8859-2"}, {"iso88592", "ISO-8859-2"}, {"iso_8859-2", "ISO-8859-2"},
    {"iso_8859-2:1987", "ISO-8859-2"}, {"l2", "ISO-8859-2"}, {"latin2", "ISO-8859-2"},
    {"csisolatin3", "ISO-8859-3"}, {"iso-8859-3", "ISO-8859-3"}, {"iso-ir-109", "ISO-8859-3"},
    {"iso8859-3", "ISO-8859-3"}, {"iso88593", "ISO-8859-3"}, {"iso_8859-3", "ISO-8859-3"},
    {"iso_8859-3:1988", "ISO-8859-3"}, {"l3", "ISO-8859-3"}, {"latin3", "ISO-8859-3"},
    {"csisolatin4", "ISO-8859-4"}, {"iso-8859-4", "ISO-8859-4"}, {"iso-ir-110", "ISO-8859-4"},
    {"iso8859-4", "ISO-8859-4"}, {"iso88594", "ISO-8859-4"}, {"iso_8859-4", "ISO-8859-4"},
    {"iso_8859-4:1988", "ISO-8859-4"}, {"l4", "ISO-8859-4"}, {"latin4", "ISO-8859-4"},
    {"csisolatincyrillic", "ISO-8859-5"}, {"cyrillic", "ISO-8859-5"},
    {"iso-8859-5", "ISO-8859-5"}, {"iso-ir-144", "ISO-8859-5"}, {"iso8859-5", "ISO-8859-5"},
    {"iso88595", "ISO-8859-5"}, {"iso_8859-5", "ISO-8859-5"}, {"iso_8859-5:1988", "ISO-8859-5"},
    {"arabic", "ISO-8859-6"}, {"asmo-708", "ISO-8859-6"}, {"csiso88596e", "ISO-8859-6"},
    {"csiso88596i", "ISO-8859-6"}, {"csisolatinarabic", "ISO-8859-6"},
    {"ecma-114", "ISO-8859-6"}, {"iso-8859-6", "ISO-8859-6"}, {"iso-8859-6-e", "ISO-8859-6"},
    {"iso-8859-6-i", "ISO-8859-6"}, {"iso-ir-127", "ISO-8859-6"}, {"iso8859-6", "ISO-8859-6"},
    {"iso88596", "ISO-8859-6"}, {"iso_8859-6", "ISO-8859-6"}, {"iso_8859-6:1987", "ISO-8859-6"},
    {"csisolatingreek", "ISO-8859-7"}, {"ecma-118", "ISO-8859-7"}, {"elot_928", "ISO-8859-7"},
    {"greek", "ISO-8859-7"}, {"greek8", "ISO-8859-7"}, {"iso-8859-7", "ISO-8859-7"},
    {"iso-ir-126", "ISO-8859-7"}, {"iso8859-7", "ISO-8859-7"}, {"iso88597", "ISO-8859-7"},
    {"iso_8859-7", "ISO-8859-7"}, {"iso_8859-7:1987", "ISO-8859-7"},
    {"sun_eu_greek", "ISO-8859-7"},
    {"csiso88598e", "ISO-8859-8"}, {"csisolatinhebrew", "ISO-8859-8"}, {"hebrew", "ISO-8859-8"},
    {"iso-8859-8", "ISO-8859-8"}, {"iso-8859-8-e", "ISO-8859-8"}, {"iso-ir-138", "ISO-8859-8"},
    {"iso8859-8", "ISO-8859-8"}, {"iso88598", "ISO-8859-8"}, {"iso_8859-8", "ISO-8859-8"},
    {"iso_8859-8:1988", "ISO-8859-8"}, {"visual", "ISO-8859-8"},
    {"csiso88598i", "ISO-8859-8-I"}, {"iso-8859-8-i", "ISO-8859-8-I"}, {"logical", "ISO-8859-8-I"},
    {"csisolatin6", "ISO-8859-10"}, {"iso-8859-10", "ISO-8859-10"},
    {"iso-ir-157", "ISO-8859-10"}, {"iso8859-10", "ISO-8859-10"}, {"iso885910", "ISO-8859-10"},
    {"l6", "ISO-8859-10"}, {"latin6", "ISO-8859-10"},
    {"iso-8859-13", "ISO-8859-13"}, {"iso8859-13", "ISO-8859-13"}, {"iso885913", "ISO-8859-13"},
    {"iso-8859-14", "ISO-8859-14"}, {"iso8859-14", "ISO-8859-14"}, {"iso885914", "ISO-8859-14"},
    {"csisolatin9", "ISO-8859-15"}, {"iso-8859-15", "ISO-8859-15"},
    {"iso8859-15", "ISO-8859-15"}, {"iso885915", "ISO-8859-15"}, {"iso_8859-15", "ISO-8859-15"},
    {"l9", "ISO-8859-15"},
    {"iso-8859-16", "ISO-8859-16"},
    {"cskoi8r", "KOI8-R"}, {"koi", "KOI8-R"}, {"koi8", "KOI8-R"}, {"koi8-r", "KOI8-R"},
    {"koi8_r", "KOI8-R"},
    {"koi8-ru", "KOI8-U"}, {"koi8-u", "KOI8-U"},
    {"csmacintosh", "macintosh"}, {"mac", "macintosh"}, {"macintosh", "macintosh"},
    {"x-mac-roman", "macintosh"},
    {"dos-874", "windows-874"}, {"iso-8859-11", "windows-874"}, {"iso8859-11", "windows-874"},
    {"iso885911", "windows-874"}, {"tis-620", "windows-874"}, {"windows-874", "windows-874"},
    {"cp1250", "windows-1250"}, {"windows-1250", "windows-1250"}, {"x-cp1250", "windows-1250"},
    {"cp1251", "windows-1251"}, {"windows-1251", "windows-1251"}, {"x-cp1251", "windows-1251"},
    {"ansi_x3.4-1968", "windows-1252"}, {"ascii", "windows-1252"}, {"cp1252", "windows-1252"},
    {"cp819", "windows-1252"}, {"csisolatin1", "windows-1252"}, {"ibm819", "windows-1252"},
    {"iso-8859-1", "windows-1252"}, {"iso-ir-100", "windows-1252"},
    {"iso8859-1", "windows-1252"}, {"iso88591", "windows-1252"}, {"iso_8859-1", "windows-1252"},
    {"iso_8859-1:1987", "windows-1252"}, {"l1", "windows-1252"}, {"latin1", "windows-1252"},
    {"us-ascii", "windows-1252"}, {"windows-1252", "windows-1252"},
    {"x-cp1252", "windows-1252"},
    {"cp1253", "windows-1253"}, {"windows-1253", "windows-1253"}, {"x-cp1253", "windows-1253"},
    {"cp1254", "windows-1254"}, {"csisolatin5", "windows-1254"}, {"iso-8859-9", "windows-1254"},
    {"iso-ir-148", "windows-1254"}, {"iso8859-9", "windows-1254"}, {"iso88599", "windows-1254"},
    {"iso_8859-9", "windows-1254"}, {"iso_8859-9:1989", "windows-1254"}, {"l5", "windows-1254"},
    {"latin5", "windows-1254"}, {"windows-1254", "windows-1254"}, {"x-cp1254", "windows-1254"},
    {"cp1255", "windows-1255"}, {"windows-1255", "windows-1255"}, {"x-cp1255", "windows-1255"},
    {"cp1256", "windows-1256"}, {"windows-1256", "windows-1256"}, {"x-cp1256", "windows-1256"},
    {"cp1257", "windows-1257"}, {"windows-1257", "windows-1257"}, {"x-cp1257", "windows-1257"},
    {"cp1258", "windows-1258"}, {"windows-1258", "windows-1258"}, {"x-cp1258", "windows-1258"},
    {"x-mac-cyrillic", "x-mac-cyrillic"}, {"x-mac-ukrainian", "x-mac-cyrillic"},
    {"chinese", "GBK"}, {"csgb2312", "GBK"}, {"csiso58gb231280", "GBK"}, {"gb2312", "GBK"},
    {"gb_2312", "GBK"}, {"gb_2312-80", "GBK"}, {"gbk", "GBK"}, {"iso-ir-58", "GBK"},
    {"x-gbk", "GBK"},
    {"gb18030", "gb18030"},
    {"big5", "Big5"}, {"big5-hkscs", "Big5"}, {"cn-big5", "Big5"}, {"csbig5", "Big5"},
    {"x-x-big5", "Big5"},
    {"cseucpkdfmtjapanese", "EUC-JP"}, {"euc-jp", "EUC-JP"}, {"x-euc-jp", "EUC-JP"},
    {"csiso2022jp", "ISO-2022-JP"}, {"iso-2022-jp", "ISO-2022-JP"},
    {"csshiftjis", "Shift_JIS"}, {"ms932", "Shift_JIS"}, {"ms_kanji", "Shift_JIS"},
    {"shift-jis", "Shift_JIS"}, {"shift_jis", "Shift_JIS"}, {"sjis", "Shift_JIS"},
    {"windows-31j", "Shift_JIS"}, {"x-sjis", "Shift_JIS"},
    {"cseuckr", "EUC-KR"}, {"csksc56011987", "EUC-KR"}, {"euc-kr", "EUC-KR"},
    {"iso-ir-149", "EUC-KR"}, {"korean", "EUC-KR"}, {"ks_c_5601-1987", "EUC-KR"},
    {"ks_c_5601-1989", "EUC-KR"}, {"ksc5601", "EUC-KR"}, {"ksc_5601", "EUC-KR"},
    {"windows-949", "EUC-KR"},
    {"csiso2022kr", "replacement"}, {"hz-gb-2312", "replacement"},
    {"iso-2022-cn", "replacement"}, {"iso-2022-cn-ext", "replacement"},
    {"iso-2022-kr", "replacement"}, {"replacement", "replacement"},
    {"unicodefffe", "UTF-16BE"}, {"utf-16be", "UTF-16BE"},
    {"csunicode", "UTF-16LE"}, {"iso-10646-ucs-2", "UTF-16LE"}, {"ucs-2", "UTF-16LE"},
    {"unicode", "UTF-16LE"}, {"unicodefeff", "UTF-16LE"}, {"utf-16", "UTF-16LE"},
    {"utf-16le", "UTF-16LE"},
    {"x-user-defined", "x-user-defined"},
};

// The system converter that decodes each encoding the way the standard's index does. The
// single-byte ones are read one byte at a time into a table, so stateful converters (the
// combining forms of windows-1255 and windows-1258) cannot merge characters.
struct Decoder {
    // The canonical name as whatwgEncodingForLabel returns it; decodeToUtf8 finds the entry by
    // exact comparison.
    std::string_view encoding;
    // The name handed to iconv_open, which may differ from the canonical one, e.g. windows-1252
    // opens CP1252.
    const char* iconvName;
    // True selects decodeWithTable, false the streaming decodeWithIconv.
    bool singleByte;
};

// Canonical names absent here, such as UTF-8 and replacement, have no decoder, and decodeToUtf8
// returns its cannot-decode error for them. ISO-8859-8-I shares the ISO-8859-8 converter, and GBK
// uses the same GB18030 converter as gb18030.
constexpr Decoder kDecoders[] = {
    {"IBM866", "IBM866", true},          {"ISO-8859-2", "ISO-8859-2", true},
    {"ISO-8859-3", "ISO-8859-3", true},  {"ISO-8859-4", "ISO-8859-4", true},
    {"ISO-8859-5", "ISO-8859-5", true},  {"ISO-8859-6", "ISO-8859-6", true},
    {"ISO-8859-7", "ISO-8859-7", true},  {"ISO-8859-8", "ISO-8859-8", true},
    {"ISO-8859-8-I", "ISO-8859-8", true}, {"ISO-8859-10", "ISO-8859-10", true},
    {"ISO-8859-13", "ISO-8859-13", true}, {"ISO-8859-14", "ISO-8859-14", true},
    {"ISO-8859-15", "ISO-8859-15", true}, {"ISO-8859-16", "ISO-8859-16", true},
    {"KOI8-R", "KOI8-R", true},          {"KOI8-U", "KOI8-U", true},
    {"macintosh", "MACINTOSH", true},    {"windows-874", "CP874", true},
    {"windows-1250", "CP1250", true},    {"windows-1251", "CP1251", true},
    {"windows-1252", "CP1252", true},    {"windows-1253", "CP1253", true},
    {"windows-1254", "CP1254", true},    {"windows-1255", "CP1255", true},
    {"windows-1256", "CP1256", true},    {"windows-1257", "CP1257", true},
    {"windows-1258", "CP1258", true},    {"x-mac-cyrillic", "MACUKRAINIAN", true},
    {"GBK", "GB18030", false},           {"gb18030", "GB18030", false},
    {"Big5", "BIG5-HKSCS", false},       {"EUC-JP", "EUC-JP", false},
    {"ISO-2022-JP", "ISO-2022-JP", false}, {"Shift_JIS", "CP932", false},
    {"EUC-KR", "CP949", false},
};

// U+FFFD, emitted for each byte or unit that has no mapping.
constexpr uint32_t kReplacement = 0xFFFD;

// The whitespace trimmed from labels: space, tab, line feed, form feed and carriage return.
bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// Folds only A to Z, so bytes outside ASCII compare unchanged.
char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Different lengths never match, so an empty label matches no entry.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    }
    return true;
}

// Owns one iconv descriptor and closes it on destruction when it opened; copying is deleted so the
// descriptor cannot be closed twice.
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (ok()) iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // iconv_open reports failure as (iconv_t)-1; both decoders check this before converting.
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }  // NOLINT: iconv's own failure value
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

// The code point of one byte of a single-byte encoding, or U+FFFD where it has none.
uint32_t decodeSingleByte(const Iconv& cd, unsigned char byte) {
    char in[1] = {static_cast<char>(byte)};
    char out[8];
    char* inPtr = in;
    size_t inLeft = 1;
    char* outPtr = out;
    size_t outLeft = sizeof out;
    // Resets the converter's shift state so the byte probed before cannot affect this one.
    iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    // A byte the encoding leaves undefined fails the conversion and maps to U+FFFD.
    if (iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
        return kReplacement;
    }
    // Writing out held-back output here lets a character the converter was keeping for a possible
    // combination count toward this byte.
    iconv(cd.get(), nullptr, nullptr, &outPtr, &outLeft);  // flushes a held-back character
    // Exactly four output bytes are exactly one UTF-32 code point; none or more than one gives
    // U+FFFD.
    if (outPtr - out != 4) return kReplacement;
    uint32_t cp = 0;
    // Assembles the little-endian bytes from the highest down: 1A 04 00 00 gives 0x041A.
    for (int i = 3; i >= 0; --i) cp = cp << 8 | static_cast<unsigned char>(out[i]);
    return cp;
}

common::Result<std::string> decodeWithTable(const Decoder& decoder, std::string_view bytes) {
    // UTF-32LE makes each probe yield one fixed-width code point.
    Iconv cd("UTF-32LE", decoder.iconvName);
    if (!cd.ok()) return common::Error{"cannot decode " + std::string(decoder.encoding)};
    // high[b - 0x80] holds the code point for byte b; the table is built anew on every call, by
    // 128 single-byte probes.
    std::array<uint32_t, 128> high{};
    for (unsigned b = 0x80; b <= 0xFF; ++b) {
        high[b - 0x80] = decodeSingleByte(cd, static_cast<unsigned char>(b));
    }
    // Where the standard's indexes differ from the system tables.
    if (decoder.encoding == "windows-1252") {
        // A byte from 0x80 to 0x9F that the system table leaves undefined maps to the code point
        // equal to itself, e.g. 0x81 to U+0081.
        for (unsigned b = 0x80; b <= 0x9F; ++b) {
            if (high[b - 0x80] == kReplacement) high[b - 0x80] = b;
        }
    } else if (decoder.encoding == "KOI8-U") {
        // These entries are set outright, whatever the converter reported for them.
        high[0xAE - 0x80] = 0x045E;
        high[0xBE - 0x80] = 0x040E;
    } else if (decoder.encoding == "windows-1255") {
        high[0xCA - 0x80] = 0x05BA;
    } else if (decoder.encoding == "x-mac-cyrillic") {
        high[0xFF - 0x80] = 0x20AC;
    }
    std::string out;
    // Half again the input size is only a starting guess; the string grows as needed.
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        // Bytes below 0x80 are copied as ASCII without the table.
        if (b < 0x80) out += c;
        else common::appendUtf8(out, high[b - 0x80]);
    }
    return out;
}

common::Result<std::string> decodeWithIconv(const Decoder& decoder, std::string_view bytes) {
    // Converts straight to UTF-8, keeping the converter's state across the whole input.
    Iconv cd("UTF-8", decoder.iconvName);
    if (!cd.ok()) return common::Error{"cannot decode " + std::string(decoder.encoding)};
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    char* in = const_cast<char*>(bytes.data());  // iconv's interface is not const-correct
    size_t inLeft = bytes.size();
    bool flushing = false;  // all input taken; the shift state is written out last
    char buffer[16384];
    while (true) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        // Once all input is taken, a call with null input writes out any pending shift-state
        // bytes, and the loop ends when that call succeeds.
        size_t rc = flushing ? iconv(cd.get(), nullptr, nullptr, &outPtr, &outLeft)
                             : iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
        // errno is read at once, before append can change it.
        int error = errno;
        // Whatever iconv wrote before it stopped is kept, on error as well.
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        if (rc != static_cast<size_t>(-1)) {
            if (flushing) break;
            flushing = true;
            continue;
        }
        // E2BIG only means the buffer filled: it has just been drained, and conversion resumes
        // where iconv stopped.
        if (error == E2BIG) continue;
        // An invalid or cut-off sequence: one replacement character for its first byte.
        common::appendUtf8(out, kReplacement);
        // EILSEQ skips the offending byte and goes on; any other error, such as EINVAL for a
        // sequence cut off at the end, stops after that one replacement.
        if (error != EILSEQ) break;
        ++in;
        --inLeft;
    }
    return out;
}

// Decodes UTF-16 by hand in the given byte order. An unpaired surrogate becomes U+FFFD, and the
// unit after a lone high surrogate is then decoded on its own.
std::string decodeUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    auto unitAt = [&](size_t pos) {
        auto a = static_cast<unsigned char>(bytes[pos]);
        auto b = static_cast<unsigned char>(bytes[pos + 1]);
        return bigEndian ? static_cast<uint32_t>(a << 8 | b) : static_cast<uint32_t>(b << 8 | a);
    };
    size_t pos = 0;
    // Only a mark in the chosen order is dropped: for little-endian input FF FE reads as 0xFEFF
    // and is skipped, while FE FF reads as 0xFFFE and stays as a character.
    if (bytes.size() >= 2 && unitAt(0) == 0xFEFF) pos = 2;
    while (pos + 1 < bytes.size()) {
        uint32_t unit = unitAt(pos);
        pos += 2;
        if (unit < 0xD800 || unit > 0xDFFF) {
            common::appendUtf8(out, unit);
        } else if (unit <= 0xDBFF && pos + 1 < bytes.size() && unitAt(pos) >= 0xDC00 &&
                   unitAt(pos) <= 0xDFFF) {
            // Example: D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            common::appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(pos) - 0xDC00));
            pos += 2;
        } else {
            common::appendUtf8(out, kReplacement);
        }
    }
    // An odd final byte becomes one U+FFFD.
    if (pos < bytes.size()) common::appendUtf8(out, kReplacement);
    return out;
}

// Maps bytes 0x80 to 0xFF onto U+F780 to U+F7FF, so 0x80 becomes U+F780 and 0xFF becomes U+F7FF;
// ASCII bytes pass through.
std::string decodeUserDefined(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x80) out += c;
        else common::appendUtf8(out, 0xF780u + b - 0x80u);
    }
    return out;
}

}  // namespace

// Trims ASCII whitespace and searches kLabels in order, ignoring ASCII case: " Latin1 " gives
// windows-1252. An unknown label gives an empty view, which documentEncoding treats as an error.
std::string_view whatwgEncodingForLabel(std::string_view label) {
    while (!label.empty() && isAsciiSpace(label.front())) label.remove_prefix(1);
    while (!label.empty() && isAsciiSpace(label.back())) label.remove_suffix(1);
    for (const Label& entry : kLabels) {
        if (equalsIgnoringAsciiCase(entry.label, label)) return entry.encoding;
    }
    return {};
}

// Reads the pseudo-attributes of an XML declaration at the very start of the text and returns the
// first encoding value, as a view into xml. Only "<?xml" followed by whitespace counts as a
// declaration. Reaching '?' or the end, a malformed attribute, or a value holding '>' gives no
// label.
std::optional<std::string_view> declaredEncodingLabel(std::string_view xml) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    if (xml.substr(0, 5) != "<?xml" || xml.size() < 6 || !isSpace(xml[5])) return std::nullopt;
    size_t pos = 5;
    while (true) {
        while (pos < xml.size() && isSpace(xml[pos])) ++pos;
        // '?' closes the declaration without any encoding attribute.
        if (pos >= xml.size() || xml[pos] == '?') return std::nullopt;
        size_t nameStart = pos;
        // Attribute names are ASCII letters only, so any other character leaves an empty name and
        // no label.
        while (pos < xml.size() && ((xml[pos] >= 'a' && xml[pos] <= 'z') ||
                                    (xml[pos] >= 'A' && xml[pos] <= 'Z'))) {
            ++pos;
        }
        std::string_view name = xml.substr(nameStart, pos - nameStart);
        if (name.empty()) return std::nullopt;
        while (pos < xml.size() && isSpace(xml[pos])) ++pos;
        if (pos >= xml.size() || xml[pos] != '=') return std::nullopt;
        ++pos;
        while (pos < xml.size() && isSpace(xml[pos])) ++pos;
        if (pos >= xml.size() || (xml[pos] != '"' && xml[pos] != '\'')) return std::nullopt;
        char quote = xml[pos++];
        // The value runs to the next quote of the same kind, so the other kind may appear inside
        // it.
        size_t end = xml.find(quote, pos);
        if (end == std::string_view::npos) return std::nullopt;
        std::string_view value = xml.substr(pos, end - pos);
        if (value.find('>') != std::string_view::npos) return std::nullopt;
        // Example: <?xml version="1.0" encoding='latin1'?> passes over version and returns latin1.
        if (name == "encoding") return value;
        // Scanning resumes after the closing quote for the next attribute.
        pos = end + 1;
    }
}

// A byte order mark wins over any declaration. Otherwise the declared label is resolved, and a
// missing declaration or encoding attribute means UTF-8. The result is a canonical name as in
// kLabels, not an iconv name.
common::Result<std::string_view> documentEncoding(std::string_view xml) {
    if (xml.substr(0, 3) == "\xEF\xBB\xBF") return std::string_view("UTF-8");
    if (xml.substr(0, 2) == "\xFE\xFF") return std::string_view("UTF-16BE");
    if (xml.substr(0, 2) == "\xFF\xFE") return std::string_view("UTF-16LE");
    std::optional<std::string_view> label = declaredEncodingLabel(xml);
    if (!label) return std::string_view("UTF-8");
    std::string_view encoding = whatwgEncodingForLabel(*label);
    // A label with no entry, e.g. encoding="foo", is an error that quotes the label.
    if (encoding.empty()) return common::Error{"unknown encoding label \"" + std::string(*label) + "\""};
    return encoding;
}

// UTF-16 in either order and x-user-defined are handled directly; every other name needs a
// kDecoders entry that matches it exactly.
common::Result<std::string> decodeToUtf8(std::string_view encoding, std::string_view bytes) {
    if (encoding == "UTF-16LE") return decodeUtf16(bytes, false);
    if (encoding == "UTF-16BE") return decodeUtf16(bytes, true);
    if (encoding == "x-user-defined") return decodeUserDefined(bytes);
    for (const Decoder& decoder : kDecoders) {
        if (decoder.encoding != encoding) continue;
        return decoder.singleByte ? decodeWithTable(decoder, bytes) : decodeWithIconv(decoder, bytes);
    }
    return common::Error{"cannot decode " + std::string(encoding)};
}

}  // namespace xslt
