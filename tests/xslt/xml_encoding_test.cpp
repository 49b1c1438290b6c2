/*
 * Checks the encoding helpers an XML reader needs: turning labels into encoding names of the
 * WHATWG Encoding Standard, pulling the raw encoding label out of an XML declaration, choosing a
 * document's encoding, and decoding bytes of a named encoding to UTF-8. The tests expect
 * documentEncoding to let a byte order mark override any declared label and to default to UTF-8.
 * They also expect it to map a declared label the way whatwgEncodingForLabel does, so any name it
 * returns can be handed to decodeToUtf8.
 */
#include "xslt/xml_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Matching ignores case ("UTF8") and surrounding ASCII white space (" \tLatin1\n"), and many
// labels fold into one name: ISO-8859-1, US-ASCII and ascii all give windows-1252. An empty
// expected name means the label is unknown, which also covers the empty label and near misses such
// as "latin-1" or "utf 8".
TEST(WhatwgLabels, MapToEncodings) {
    struct Case {
        std::string_view label;
        std::string_view encoding;
    };
    const Case cases[] = {
        {"utf-8", "UTF-8"},           {"UTF8", "UTF-8"},
        {" \tLatin1\n", "windows-1252"}, {"ISO-8859-1", "windows-1252"},
        {"US-ASCII", "windows-1252"}, {"ascii", "windows-1252"},
        {"iso-8859-9", "windows-1254"}, {"iso-8859-15", "ISO-8859-15"},
        {"utf-16", "UTF-16LE"},       {"UTF-16BE", "UTF-16BE"},
        {"gb2312", "GBK"},            {"gb18030", "gb18030"},
        {"sjis", "Shift_JIS"},        {"ks_c_5601-1987", "EUC-KR"},
        {"koi8-ru", "KOI8-U"},        {"x-mac-ukrainian", "x-mac-cyrillic"},
        {"iso-2022-kr", "replacement"}, {"x-user-defined", "x-user-defined"},
        {"tis-620", "windows-874"},
        // Unknown: near misses and labels that are not in the standard.
        {"utf-7", ""},                {"latin-1", ""},
        {"iso-8859-1x", ""},          {"", ""},
        {"utf 8", ""},
    };
    for (const Case& c : cases) {
        // The label is streamed in quotes so that a failing blank or white-space label is still
        // visible in the output.
        EXPECT_EQ(xslt::whatwgEncodingForLabel(c.label), c.encoding) << "label \"" << c.label << "\"";
    }
}

// The label comes back as written, not mapped ("latin1" stays "latin1"). It is found only when the
// declaration starts at the first byte, with either quote kind and blanks around '='. The expected
// result is nullopt for leading white space, for an encoding attribute on an element, for an
// xml-stylesheet instruction, and for an unclosed or unquoted value or truncated input.
TEST(XmlDeclaration, EncodingLabel) {
    struct Case {
        std::string_view xml;
        std::optional<std::string_view> label;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", "ISO-8859-1"},
        {"<?xml version='1.0' encoding='latin1' standalone='yes'?>", "latin1"},
        {"<?xml\n version = \"1.0\"\tencoding = \"utf-8\" ?>", "utf-8"},
        {"<?xml version=\"1.0\"?><a encoding=\"latin1\"/>", std::nullopt},
        {"<?xml version=\"1.0\" standalone=\"no\"?>", std::nullopt},
        {"<a/>", std::nullopt},
        {"  <?xml version=\"1.0\" encoding=\"latin1\"?>", std::nullopt},
        {"<?xml-stylesheet href=\"a\"?>", std::nullopt},
        {"<?xml version=\"1.0\" encoding=\"latin1", std::nullopt},
        {"<?xml version=\"1.0\" encoding=latin1?>", std::nullopt},
        {"<?xml", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xslt::declaredEncodingLabel(c.xml), c.label) << c.xml;
    }
}

// A declared label is mapped through the same table as whatwgEncodingForLabel. A label that table
// does not know makes documentEncoding fail, with error text that quotes the label.
TEST(XmlDeclaration, ByteOrderMarkWinsOverLabel) {
    EXPECT_EQ(*xslt::documentEncoding("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"latin1\"?>"),
              "UTF-8");
    EXPECT_EQ(*xslt::documentEncoding("\xFF\xFE<\0"), "UTF-16LE");
    EXPECT_EQ(*xslt::documentEncoding("\xFE\xFF\0<"), "UTF-16BE");
    EXPECT_EQ(*xslt::documentEncoding("<a/>"), "UTF-8");
    EXPECT_EQ(*xslt::documentEncoding("<?xml version=\"1.0\" encoding=\"latin1\"?>"), "windows-1252");
    common::Result<std::string_view> unknown =
        xslt::documentEncoding("<?xml version=\"1.0\" encoding=\"ebcdic\"?>");
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().text, "unknown encoding label \"ebcdic\"");
}

// Each row gives an encoding name, the input bytes and the exact UTF-8 expected. Unmapped bytes,
// lone surrogates, an odd trailing byte and a cut-off multibyte sequence are all expected to
// decode rather than fail. A leading byte order mark in UTF-16LE input does not reach the output.
TEST(Decoding, ToUtf8) {
    struct Case {
        std::string_view encoding;
        std::string bytes;
        std::string utf8;
    };
    const Case cases[] = {
        // The gaps of the system's CP1252 table are C1 controls in the standard's index.
        {"windows-1252", "a\x80\x81\x8D\x9F\xE9\xFF", "a\xE2\x82\xAC\xC2\x81\xC2\x8D\xC5\xB8\xC3\xA9\xC3\xBF"},
        {"ISO-8859-2", "\xA1\xB1", "\xC4\x84\xC4\x85"},
        {"ISO-8859-3", "\xA5", "\xEF\xBF\xBD"},  // no character at A5
        {"KOI8-U", "\xAE\xBE\xA4", "\xD1\x9E\xD0\x8E\xD1\x94"},
        {"windows-1258", "a\xCC", "a\xCC\x80"},
        {"windows-1255", "\xCA", "\xD6\xBA"},
        {"x-mac-cyrillic", "\xA2\xFF", "\xD2\x90\xE2\x82\xAC"},
        {"macintosh", "\xDB", "\xE2\x82\xAC"},  // a combining mark stays a mark of its own
        {"UTF-16LE", std::string("\xFF\xFEh\0\x3D\xD8\x00\xDE", 8), "h\xF0\x9F\x98\x80"},
        {"UTF-16BE", std::string("\0h\xD8\x3D", 4), "h\xEF\xBF\xBD"},   // lone high surrogate
        {"UTF-16LE", std::string("\x00\xDCh\0x", 5), "\xEF\xBF\xBDh\xEF\xBF\xBD"},  // lone low, odd end
        {"Shift_JIS", "\x82\xA0x\xFFy", "\xE3\x81\x82x\xEF\xBF\xBDy"},
        {"EUC-KR", "\xB0\xA1", "\xEA\xB0\x80"},
        {"gb18030", "\x81\x30\x81\x30", "\xC2\x80"},
        {"ISO-2022-JP", "\x1B$B$\"\x1B(Bz", "\xE3\x81\x82z"},
        {"EUC-JP", "\xA4\xA2\xA4", "\xE3\x81\x82\xEF\xBF\xBD"},  // cut off at the end
        {"x-user-defined", "a\x80\xFF", "a\xEF\x9E\x80\xEF\x9F\xBF"},
    };
    for (const Case& c : cases) {
        common::Result<std::string> decoded = xslt::decodeToUtf8(c.encoding, c.bytes);
        // gtest evaluates the streamed message only when the assertion fails, so decoded.error()
        // is read only on a failed result. ASSERT also stops the loop at the first failing row.
        ASSERT_TRUE(decoded) << c.encoding << ": " << decoded.error().text;
        EXPECT_EQ(*decoded, c.utf8) << c.encoding;
    }
}

// Only the name "replacement" and names that are not in the standard may fail. Every other name
// must decode the same even-length ASCII input, including the two UTF-16 forms.
TEST(Decoding, EveryEncodingOfTheStandardButReplacementDecodes) {
    const char* encodings[] = {
        "IBM866", "ISO-8859-2", "ISO-8859-3", "ISO-8859-4", "ISO-8859-5", "ISO-8859-6",
        "ISO-8859-7", "ISO-8859-8", "ISO-8859-8-I", "ISO-8859-10", "ISO-8859-13", "ISO-8859-14",
        "ISO-8859-15", "ISO-8859-16", "KOI8-R", "KOI8-U", "macintosh", "windows-874",
        "windows-1250", "windows-1251", "windows-1252", "windows-1253", "windows-1254",
        "windows-1255", "windows-1256", "windows-1257", "windows-1258", "x-mac-cyrillic", "GBK",
        "gb18030", "Big5", "EUC-JP", "ISO-2022-JP", "Shift_JIS", "EUC-KR", "UTF-16BE",
        "UTF-16LE", "x-user-defined"};
    for (const char* encoding : encodings) {
        common::Result<std::string> decoded = xslt::decodeToUtf8(encoding, "<a>b</a>");
        EXPECT_TRUE(decoded) << encoding;
    }
    EXPECT_FALSE(xslt::decodeToUtf8("replacement", "<a/>"));
    EXPECT_FALSE(xslt::decodeToUtf8("no-such-encoding", "<a/>"));
}

}  // namespace
