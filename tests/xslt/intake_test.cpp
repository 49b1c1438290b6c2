/*
 * Exercises unmarshalMessage, which takes a Base64 upload, decodes it, unwraps an envelope when it
 * detects one, reads the header into a Bericht, and returns the message text that later steps
 * validate. Decoded uploads under 500 bytes are refused. Envelope detection looks at the first 500
 * bytes and at whether "xmlBestand" appears, and the inner message is taken from Base64 or escaped
 * XML. The file also covers checkOP192, which checks the whole decoded upload for a BOM and
 * invalid UTF-8, and the isBase64 and checkUTF8 helpers.
 */
#include "xslt/intake.h"

#include <gtest/gtest.h>

#include "case_names.h"
#include "common/base64.h"
#include "fixtures.h"
#include "messages.h"

namespace xslt {
namespace {

using sorvani_test::headerMessage;
using sorvani_test::PrintTo;
using sorvani_test::readFixture;
using sorvani_test::upload;
using sorvani_test::wmo301Message;

// Holds the text result next to the Bericht that unmarshalMessage fills. The text starts as an
// empty success, so a default Intake holds no error.
struct Intake {
    common::Result<std::string> text = std::string();
    Bericht bericht;
};

// upload Base64-encodes the decoded bytes, so each test writes plain XML and the intake sees the
// upload form.
Intake intake(std::string_view decoded) {
    Intake out;
    out.text = unmarshalMessage(upload(decoded), out.bericht);
    return out;
}

// Pads a text to at least 500 bytes with a trailing comment, outside the root.
std::string padded(std::string text) {
    // Pads up to 520 rather than 500, leaving a margin above the intake minimum. The comment
    // markers add 7 bytes: a 300-byte text gets 220 dots and ends up 527 bytes long. Texts of 520
    // bytes or more come back unchanged.
    if (text.size() < 520) text += "<!--" + std::string(520 - text.size(), '.') + "-->";
    return text;
}

// 499 and 500 bytes bracket the limit. The first is refused with the content-identification error,
// and the second passes and returns the decoded text unchanged.
TEST(Intake, RefusesUploadsUnder500Bytes) {
    ASSERT_EQ(wmo301Message(499).size(), 499u);
    auto short_ = intake(wmo301Message(499));
    ASSERT_FALSE(short_.text.ok());
    EXPECT_EQ(short_.text.error().text, "Message content not identified as valid message type");

    ASSERT_EQ(wmo301Message(500).size(), 500u);
    auto exact = intake(wmo301Message(500));
    ASSERT_TRUE(exact.text.ok()) << exact.text.error().text;
    EXPECT_EQ(*exact.text, wmo301Message(500));
}

TEST(Intake, Base64WithLineBreaksIsAcceptedAndABlankIsNot) {
    std::string wrapped;
    std::string plain = upload(wmo301Message());
    // Wraps the Base64 at 76 characters with CRLF, so the decoder must skip line breaks.
    for (size_t i = 0; i < plain.size(); i += 76) wrapped += plain.substr(i, 76) + "\r\n";
    Bericht bericht;
    EXPECT_TRUE(unmarshalMessage(wrapped, bericht).ok());

    std::string blank = plain;
    // A space at offset 8 is not skipped the way line breaks are, and the error names that byte
    // position.
    blank.insert(8, " ");
    auto refused = unmarshalMessage(blank, bericht);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().text, "illegal base64 data at input byte 8");
}

TEST(Intake, ReadsTheHeader) {
    // Begindatum keeps its leading space, and the two root attributes come back in document order.
    auto read = intake(headerMessage(
        "xmlns:m=\"urn:m\" a=\"1\"", 600,
        "<m:DeclaratieFactuurIdentificatie><m:Begindatum> 2025-02-01</m:Begindatum>"
        "</m:DeclaratieFactuurIdentificatie>"));
    ASSERT_TRUE(read.text.ok()) << read.text.error().text;
    const Header& h = read.bericht.Header;
    EXPECT_EQ(h.BerichtCode, 414);
    EXPECT_EQ(h.BerichtVersie, 3);
    EXPECT_EQ(h.BerichtSubversie, 0);
    EXPECT_EQ(h.Dagtekening, "2025-03-03");
    ASSERT_TRUE(h.DecFactID.has_value());
    EXPECT_EQ(h.DecFactID->BeginDate, " 2025-02-01");
    ASSERT_EQ(read.bericht.Attributes.size(), 2u);
    EXPECT_EQ(read.bericht.Attributes[0].first, "xmlns:m");

    // Without the declaration element, the optional DecFactID stays empty.
    auto without = intake(wmo301Message());
    ASSERT_TRUE(without.text.ok());
    EXPECT_FALSE(without.bericht.Header.DecFactID.has_value());
}

TEST(Intake, BadHeaderIntegerFails) {
    std::string text = wmo301Message();
    // Letters in the first "414", the BerichtCode, make the header integer fail, and that failure
    // fails the whole intake.
    text.replace(text.find("414"), 3, "41A");
    auto read = intake(text);
    ASSERT_FALSE(read.text.ok());
    EXPECT_EQ(read.text.error().text, "invalid integer in element BerichtCode: \"41A\"");
}

TEST(Intake, EnvelopeWindowIs500Bytes) {
    const std::string soap = "http://schemas.xmlsoap.org/soap/envelope/";
    // The namespace begins at byte 480 and ends after byte 500: not an envelope by that test.
    std::string text = "<r a=\"";
    // "<r a=\"" is 6 bytes, so 474 x's put the namespace at byte 480. Its 41 bytes end at 521,
    // past the 500-byte window.
    text += std::string(480 - text.size(), 'x') + soap + "\">" +
            "<Body><valideerBericht><xmlBericht><envelopHeenbericht-ggk_Di01><parameters>"
            "<bericht><xmlBestand>" +
            upload(wmo301Message()) +
            "</xmlBestand></bericht></parameters></envelopHeenbericht-ggk_Di01></xmlBericht>"
            "</valideerBericht></Body></r>";
    auto plain = intake(text);
    ASSERT_TRUE(plain.text.ok()) << plain.text.error().text;
    // "xmlBestand" occurs, so it is an envelope all the same.
    EXPECT_EQ(*plain.text, wmo301Message());

    // Same offset but no xmlBestand, so neither test sees an envelope and the decoded text is
    // returned untouched.
    std::string noBestand = "<r a=\"" + std::string(474, 'x') + soap + "\"><x/></r>";
    auto asIs = intake(noBestand);
    ASSERT_TRUE(asIs.text.ok());
    EXPECT_EQ(*asIs.text, noBestand);
}

// One envelope case. An empty expectedText means the result must equal the decoded input.
struct EnvelopeCase {
    const char* label;
    std::string decoded;
    std::string expectedText;  // empty: the decoded upload itself
    const char* error;         // nullptr: no error
};

class Envelopes : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(Envelopes, FindTheInnerMessage) {
    const EnvelopeCase& c = GetParam();
    auto read = intake(c.decoded);
    if (c.error != nullptr) {
        ASSERT_FALSE(read.text.ok());
        EXPECT_EQ(read.text.error().text, c.error);
        return;
    }
    ASSERT_TRUE(read.text.ok()) << read.text.error().text;
    EXPECT_EQ(*read.text, c.expectedText.empty() ? c.decoded : c.expectedText);
}

// Escapes only <, > and &, which is enough to carry XML as character data inside xmlBestand.
// Quotes are left as they are.
std::string escaped(std::string_view xml) {
    std::string out;
    for (char c : xml) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else out += c;
    }
    return out;
}

// Adds a line feed after every 76 Base64 characters, including after the last line.
std::string wrappedBase64(std::string_view bytes) {
    std::string b64 = upload(bytes), out;
    for (size_t i = 0; i < b64.size(); i += 76) out += b64.substr(i, 76) + "\n";
    return out;
}

const std::string kInner = wmo301Message();
// kInner from its first element with the m prefix onward.
const std::string kInnerBody = kInner.substr(kInner.find("<m:"));
const std::string kEnvelopeHead =
    "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
    "<soapenv:Body><valideerBericht><xmlBericht><envelopHeenbericht-ggk_Di01><parameters>"
    "<bericht><xmlBestand>";
const std::string kEnvelopeTail =
    "</xmlBestand></bericht></parameters></envelopHeenbericht-ggk_Di01></xmlBericht>"
    "</valideerBericht></soapenv:Body></soapenv:Envelope>";
const std::string kShapeTwoHead =
    "<v:Verzoek xmlns:v=\"urn:v\"><v:envelopHeenbericht-ggk_Di01><v:parameters><v:bericht>"
    "<v:xmlBestand>";
const std::string kShapeTwoTail =
    "</v:xmlBestand></v:bericht></v:parameters></v:envelopHeenbericht-ggk_Di01></v:Verzoek>";

// Both known envelope shapes unwrap Base64 or escaped XML. Inner content given as child elements
// or as plain words gives "EOF", since no XML is read from that text, and a broken envelope gives
// the reader's syntax error. Without either shape, a one-line Base64 xmlBestand is still found,
// but a wrapped one is not and the upload itself is used. xmlBericht content loses its leading
// CRLF and keeps its trailing newline.
INSTANTIATE_TEST_SUITE_P(
    Intake, Envelopes,
    ::testing::Values(
        EnvelopeCase{"first shape Base64 with line breaks",
                     kEnvelopeHead + wrappedBase64(kInner) + kEnvelopeTail, kInner, nullptr},
        EnvelopeCase{"first shape escaped XML", kEnvelopeHead + escaped(kInner) + kEnvelopeTail,
                     kInner, nullptr},
        EnvelopeCase{"second shape escaped XML", kShapeTwoHead + escaped(kInner) + kShapeTwoTail,
                     kInner, nullptr},
        EnvelopeCase{"inner message as child elements",
                     kEnvelopeHead + "\n  " + kInner.substr(kInner.find("<m:")) + "  " +
                         kEnvelopeTail,
                     "", "EOF"},
        EnvelopeCase{"inner message without an element",
                     padded(kEnvelopeHead + "hello world" + kEnvelopeTail), "", "EOF"},
        EnvelopeCase{"envelope not well-formed",
                     padded(kEnvelopeHead + "x</xmlBestand></parameters>"), "",
                     "XML syntax error on line 1: mismatched tag"},
        EnvelopeCase{"neither shape, Base64 on one line",
                     "<x><y><xmlBestand>" + upload(kInner) + "</xmlBestand></y></x>", kInner,
                     nullptr},
        EnvelopeCase{"neither shape, Base64 over lines is not found",
                     "<x><y><xmlBestand>" + wrappedBase64(kInner) + "</xmlBestand>\n</y></x>",
                     "", nullptr},
        EnvelopeCase{"neither shape, message inside xmlBericht",
                     "<x><xmlBestand/><xmlBericht>\r\n" + kInnerBody + "\n</xmlBericht></x>",
                     kInnerBody + "\n", nullptr}));

TEST(Intake, XmlBestandInACommentIsReadAsAPlainMessage) {
    std::string text = wmo301Message();
    // "xmlBestand" inside a comment does not make an envelope. The text is read as plain, and its
    // header is still parsed.
    text.insert(text.find("<m:Header>"), "<!-- see xmlBestand -->");
    auto read = intake(text);
    ASSERT_TRUE(read.text.ok()) << read.text.error().text;
    EXPECT_EQ(*read.text, text);
    EXPECT_EQ(read.bericht.Header.BerichtCode, 414);
}

TEST(Intake, FixtureEnvelopesUnwrapToTheAssignment) {
    // Both fixture envelopes carry the same inner message as wmo301-valid.xml, one as Base64 and
    // one escaped.
    const std::string inner = readFixture("messages/iwmo-3.0/wmo301-valid.xml");
    for (const char* name : {"messages/iwmo-3.0/envelope-base64.xml",
                             "messages/iwmo-3.0/envelope-escaped.xml"}) {
        auto read = intake(readFixture(name));
        ASSERT_TRUE(read.text.ok()) << name << ": " << read.text.error().text;
        EXPECT_EQ(*read.text, inner) << name;
    }
}

// The intake's reader skips comments and whatever follows the root, so a non-UTF-8 byte there
// passes unmarshalMessage. checkOP192 scans the whole decoded upload and refuses it. The same byte
// inside element text fails the intake itself.
TEST(Intake, NonUtf8OutsideWhatTheReaderReadsPassesIntakeButNotOP192) {
    std::string inComment = wmo301Message();
    inComment.insert(inComment.find("<m:Header>"), "<!-- caf\xe9 -->");
    std::string afterRoot = wmo301Message() + "caf\xe9";
    for (const std::string& text : {inComment, afterRoot}) {
        Bericht bericht;
        EXPECT_TRUE(unmarshalMessage(upload(text), bericht).ok());
        auto op192 = checkOP192(upload(text));
        ASSERT_TRUE(op192.has_value());
        EXPECT_EQ(op192->text, "OP192: Message is not UTF-8 encoded");
    }
    std::string inText = wmo301Message();
    inText.replace(inText.find("2025-03-03"), 10, "2025-03-0\xe9");
    Bericht bericht;
    EXPECT_FALSE(unmarshalMessage(upload(inText), bericht).ok());
}

TEST(OP192, ChecksTheDecodedUploadAsAWhole) {
    EXPECT_FALSE(checkOP192(upload(wmo301Message())).has_value());

    // A BOM at the very start of the decoded upload is refused.
    auto bom = checkOP192(upload("\xEF\xBB\xBF" + wmo301Message()));
    ASSERT_TRUE(bom.has_value());
    EXPECT_EQ(bom->text, "OP192: BOM not allowed in message");

    // The envelope is what OP192 sees: a BOM inside its Base64 content does not count.
    std::string envelope = kEnvelopeHead + upload("\xEF\xBB\xBF" + kInner) + kEnvelopeTail;
    EXPECT_FALSE(checkOP192(upload(envelope)).has_value());

    // checkOP192 also decodes, so an illegal character at byte 2 gives the decoder's error instead
    // of an OP192 finding.
    auto notBase64 = checkOP192("ab!d");
    ASSERT_TRUE(notBase64.has_value());
    EXPECT_EQ(notBase64->text, "illegal base64 data at input byte 2");

    // Overlong forms, surrogates and code points above U+10FFFF are not UTF-8.
    for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"})
        EXPECT_FALSE(checkUTF8(std::string("ok ") + bad));
    // Valid multi-byte sequences of two and four bytes pass.
    EXPECT_TRUE(checkUTF8("caf\xC3\xA9 \xF0\x9F\x98\x80"));
}

// The empty text and a full group with a trailing CRLF decode. XML fails, and so do three
// characters, which are too few for a group.
TEST(IsBase64, EmptyCountsAsDecodable) {
    EXPECT_TRUE(isBase64(""));
    EXPECT_TRUE(isBase64("QUJD\r\n"));
    EXPECT_FALSE(isBase64("<a/>"));
    EXPECT_FALSE(isBase64("QUJ"));
}

}  // namespace
}  // namespace xslt
