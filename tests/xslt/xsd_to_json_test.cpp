/*
 * Tests the conversion of XML, mostly XSD schemas, into JSON text, either from a string or from a
 * file, and the pairing of a target schema with its base schema. They also test ParseXSD, which
 * takes a base64 upload of a message, finds that release's two schemas under the root folder given
 * by SetRootDir, and converts both. The exact-text cases pin member order, trimming, escaping and
 * decoding. Any input that cannot be read or parsed gives kUnreadable. ParseXSD gives empty fields
 * when it refuses an upload or cannot identify it. The root folder persists across tests, so every
 * test that sets it resets it to "" afterwards.
 */
#include "xslt/xsd_to_json.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "common/base64.h"
#include "case_names.h"
#include "fixtures.h"
#include "xslt/engine.h"

namespace {

using sorvani_test::PrintTo;

// The macro must expand to a string literal, since it is joined to "/xsd2json/" by adjacency. The
// trailing slash lets the constant alone name the folder itself.
const std::string kFixtures = SORVANI_FIXTURES_DIR "/xsd2json/";
// A JSON empty string plus the newline that ends every conversion.
const std::string kUnreadable = "\"\"\n";
// Spliced into inputs; as the cases show, it comes out as the member "-xs".
const std::string kXs = "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"";

// Members come in the order our writer gives them (attributes, then child elements by first
// appearance); the pages accept any order, these tests pin ours.
struct FormCase {
    const char* label;
    // Passed to the converter as it is; a std::string lets cases carry NUL bytes, as the UTF-16
    // input does.
    std::string xml;
    // The whole expected text, trailing newline included; the unreadable cases leave it empty and
    // do not read it.
    std::string json;
};

class ConversionForm : public testing::TestWithParam<FormCase> {};

TEST_P(ConversionForm, GivesExactText) {
    EXPECT_EQ(xslt::convertXSD(GetParam().xml), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Xsd, ConversionForm,
    testing::Values(
        FormCase{"SchemaRootIsItsLocalName",
                 "<?xml version=\"1.0\"?>\n<xs:schema " + kXs + " targetNamespace=\"urn:t\"/>",
                 "{\"schema\": {\"-xs\": \"http://www.w3.org/2001/XMLSchema\", "
                 "\"-targetNamespace\": \"urn:t\"}}\n"},
        FormCase{"DefaultNamespaceDeclaration", "<a xmlns=\"urn:d\"/>",
                 "{\"a\": {\"-xmlns\": \"urn:d\"}}\n"},
        FormCase{"EmptyElementIsEmptyString", "<r><a/></r>", "{\"r\": {\"a\": \"\"}}\n"},
        FormCase{"TextOnlyElementIsString", "<r><a> x y </a></r>", "{\"r\": {\"a\": \"x y\"}}\n"},
        FormCase{"AttributesOnly", "<r><a p=\"1\" q=\"2\"/></r>",
                 "{\"r\": {\"a\": {\"-p\": \"1\", \"-q\": \"2\"}}}\n"},
        FormCase{"ContentComesFirst", "<a p=\"1\">\n  text\n</a>",
                 "{\"a\": {\"#content\": \"text\", \"-p\": \"1\"}}\n"},
        FormCase{"WhiteSpaceAfterLastChildEmptiesText", "<a>text<b/>\n</a>",
                 "{\"a\": {\"b\": \"\"}}\n"},
        FormCase{"TextBeforeChildStaysWhenNothingFollows", "<a>text<b/></a>",
                 "{\"a\": {\"#content\": \"text\", \"b\": \"\"}}\n"},
        FormCase{"LastStretchWins", "<a>one<b/>two</a>",
                 "{\"a\": {\"#content\": \"two\", \"b\": \"\"}}\n"},
        FormCase{"OneEnumerationIsObject",
                 "<xs:restriction " + kXs + "><xs:enumeration value=\"01\"/></xs:restriction>",
                 "{\"restriction\": {\"-xs\": \"http://www.w3.org/2001/XMLSchema\", "
                 "\"enumeration\": {\"-value\": \"01\"}}}\n"},
        FormCase{"TwoEnumerationsAreArrayInOrder",
                 "<r><enumeration value=\"02\"/><x/><enumeration value=\"01\"/></r>",
                 "{\"r\": {\"enumeration\": [{\"-value\": \"02\"}, {\"-value\": \"01\"}], "
                 "\"x\": \"\"}}\n"},
        FormCase{"AttributeKeepsBlanksTextLosesThem", "<a v=\"  1 \">  1 </a>",
                 "{\"a\": {\"#content\": \"1\", \"-v\": \"  1 \"}}\n"},
        FormCase{"DocumentationEscapes",
                 "<documentation>say \"hi\" &lt; b\nnext &amp; \\ &gt;</documentation>",
                 "{\"documentation\": \"say \\\"hi\\\" \\u003c b\\nnext \\u0026 \\\\ \\u003e\"}\n"},
        FormCase{"CharacterReferencesResolved", "<a>&#9;x&#x2028;y&#x7F;</a>",
                 "{\"a\": \"x\\u2028y\"}\n"},
        FormCase{"CdataIsAStretchOfItsOwn", "<r><a>x<![CDATA[ <y> ]]></a><b><![CDATA[y]]> </b></r>",
                 "{\"r\": {\"a\": \"\\u003cy\\u003e\", \"b\": \"\"}}\n"},
        FormCase{"EmptyCdataEmptiesText", "<a>x<![CDATA[]]></a>", "{\"a\": \"\"}\n"},
        FormCase{"CommentEndsStretch", "<r><a>x<!-- c -->  </a><b>  <!-- c -->y</b></r>",
                 "{\"r\": {\"a\": \"\", \"b\": \"y\"}}\n"},
        FormCase{"ProcessingInstructionEndsStretch", "<a>x<?pi data?></a>", "{\"a\": \"x\"}\n"},
        FormCase{"UnicodeSpaceAndFormatCharactersTrimmed",
                 "<a>\xC2\xA0\xE2\x80\x8B\xE3\x80\x80\xE2\x82\xAC 5\xE2\x80\x83\xEF\xBB\xBF</a>",
                 "{\"a\": \"\xE2\x82\xAC 5\"}\n"},
        FormCase{"MarksAndPunctuationKept", "<a>\xCC\x81-x.</a>", "{\"a\": \"\xCC\x81-x.\"}\n"},
        FormCase{"DeclaredInternalEntityResolved",
                 "<!DOCTYPE a [<!ENTITY e \"yes &amp; no\">]><a>&e;</a>",
                 "{\"a\": \"yes \\u0026 no\"}\n"},
        FormCase{"DtdDefaultAttributeIsNotTheTags",
                 "<!DOCTYPE s [<!ATTLIST s d CDATA \"dflt\" f CDATA #FIXED \"x\">]><s a=\"1\"/>",
                 "{\"s\": {\"-a\": \"1\"}}\n"},
        FormCase{"DtdDefaultAloneAddsNothing", "<!DOCTYPE s [<!ATTLIST s d CDATA \"dflt\">]><s/>",
                 "{\"s\": \"\"}\n"},
        FormCase{"DeclaredTokenisedAttributeKeepsItsBlanks",
                 "<!DOCTYPE s [<!ATTLIST s t NMTOKENS #IMPLIED i ID #IMPLIED>]>"
                 "<s t=\"  x   y  \" i=' id1 '/>",
                 "{\"s\": {\"-t\": \"  x   y  \", \"-i\": \" id1 \"}}\n"},
        // Each white-space character is one blank, a CR LF line end too; references resolved.
        FormCase{"DeclaredTokenisedAttributeWithReferences",
                 "<!DOCTYPE s [<!ENTITY e \"v&#9;w &amp;#38;\"><!ATTLIST s t NMTOKENS #IMPLIED>]>"
                 "<s t=\" &e;\t&lt;&#x41;\r\n z&#10;\"><c t=\" 1 \"/></s>",
                 "{\"s\": {\"-t\": \" v w \\u0026#38; \\u003cA  z\\n\", \"c\": {\"-t\": \" 1 \"}}}\n"},
        FormCase{"SameLocalNameUnderTwoPrefixes", "<a x:p=\"1\" y:p=\"2\" xmlns:x=\"u\" xmlns:y=\"v\"/>",
                 "{\"a\": {\"-p\": [\"1\", \"2\"], \"-x\": \"u\", \"-y\": \"v\"}}\n"},
        FormCase{"ErrorAfterRootKeepsForm", "<a>x</a><b/>", "{\"a\": \"x\"}\n"},
        FormCase{"Utf8ByteOrderMark", "\xEF\xBB\xBF<a>x</a>", "{\"a\": \"x\"}\n"},
        FormCase{"DeclaredWindows1252ViaIsoLabel",
                 "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>caf\xE9 \x80</a>",
                 "{\"a\": \"caf\xC3\xA9 \xE2\x82\xAC\"}\n"},
        FormCase{"DeclaredUsAsciiIsWindows1252",
                 "<?xml version='1.0' encoding='us-ascii'?><a>\xE9</a>",
                 "{\"a\": \"\xC3\xA9\"}\n"},
        FormCase{"Utf16ByteOrderMark",
                 std::string("\xFF\xFE<\0a\0>\0\xE9\0<\0/\0a\0>\0", 18),
                 "{\"a\": \"\xC3\xA9\"}\n"},
        FormCase{"DeclaredWindows1251", "<?xml version=\"1.0\" encoding=\"cp1251\"?><a>\xC4\xE0</a>",
                 "{\"a\": \"\xD0\x94\xD0\xB0\"}\n"}));

// Whatever goes wrong before the document element's end tag leaves the document node empty.
class UnreadableForm : public testing::TestWithParam<FormCase> {};

// Each case expects kUnreadable whatever the failure, so a caller cannot tell the causes apart
// from the result text.
TEST_P(UnreadableForm, GivesEmptyString) { EXPECT_EQ(xslt::convertXSD(GetParam().xml), kUnreadable); }

// The declared UTF-16 label without a byte order mark makes the bytes be read as UTF-16, which
// spoils the rest. The bomb nests seven entities, each referring to the one before twenty times.
// Fully expanded, g would be 50 × 20^6 = 3,200,000,000 characters, so the conversion must refuse
// it rather than build it.
INSTANTIATE_TEST_SUITE_P(
    Xsd, UnreadableForm,
    testing::Values(
        FormCase{"Empty", "", ""},
        FormCase{"NotXml", "plain text", ""},
        FormCase{"UnclosedRoot", "<a><b>x</b>", ""},
        FormCase{"MismatchedTag", "<a><b></a>", ""},
        FormCase{"UndeclaredEntity", "<a>&nbsp;</a>", ""},
        FormCase{"UndeclaredEntityBehindExternalSubset",
                 "<!DOCTYPE a SYSTEM \"a.dtd\"><a>&nbsp;</a>", ""},
        FormCase{"ExternalEntityIsNotLoaded",
                 "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><a>&e;</a>", ""},
        FormCase{"UnknownEncodingLabel", "<?xml version=\"1.0\" encoding=\"x-klingon\"?><a/>", ""},
        FormCase{"DeclaredUtf16ReadsBytesAsUtf16", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>", ""},
        FormCase{"ReplacementEncoding", "<?xml version=\"1.0\" encoding=\"iso-2022-kr\"?><a/>", ""},
        FormCase{"InvalidUtf8", "<a>\xC3</a>", ""},
        FormCase{"EntityExpansionBomb",
                 "<!DOCTYPE a [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
                 "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                 "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                 "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                 "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                 "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
                 "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]>"
                 "<a>&g;</a>",
                 ""}));

// At a depth of 200000, a converter that recursed per level would risk overflowing the stack.
// Tracing the expected text for a depth of 2: the loop adds one "{\"e\": ", then "{\"e\": \"x\""
// and two closing braces, giving {"e": {"e": "x"}}. In general there are kDepth openings and
// kDepth closings.
TEST(Conversion, DeepNestingNeitherRecursesNorLosesLevels) {
    constexpr int kDepth = 200000;
    std::string xml;
    for (int i = 0; i < kDepth; ++i) xml += "<e>";
    xml += "x";
    for (int i = 0; i < kDepth; ++i) xml += "</e>";
    std::string expected;
    for (int i = 0; i < kDepth - 1; ++i) expected += "{\"e\": ";
    expected += "{\"e\": \"x\"";
    for (int i = 0; i < kDepth; ++i) expected += "}";
    expected += "\n";
    EXPECT_EQ(xslt::convertXSD(xml), expected);
}

// With 3000 distinct names, n7 comes back once more at the end. Its value must become the array
// ["7", "again"] at n7's first position, not a new member at the end, and no other name may lose
// its value.
TEST(Conversion, ManyDistinctChildNamesKeepTheirLists) {
    std::string xml = "<r>";
    std::string expected = "{\"r\": {";
    constexpr int kNames = 3000;
    for (int i = 0; i < kNames; ++i) xml += "<n" + std::to_string(i) + ">" + std::to_string(i) + "</n" + std::to_string(i) + ">";
    xml += "<n7>again</n7></r>";
    for (int i = 0; i < kNames; ++i) {
        if (i != 0) expected += ", ";
        expected += "\"n" + std::to_string(i) + "\": ";
        expected += i == 7 ? "[\"7\", \"again\"]" : "\"" + std::to_string(i) + "\"";
    }
    expected += "}}\n";
    EXPECT_EQ(xslt::convertXSD(xml), expected);
}

// The fixture declares Latin-1, which is decoded through windows-1252 as the encoding tests
// require.
TEST(Conversion, FileWithDeclaredLatin1) {
    EXPECT_EQ(xslt::convertXSDFile(kFixtures + "latin1.xsd"),
              "{\"schema\": {\"-xs\": \"http://www.w3.org/2001/XMLSchema\", "
              "\"documentation\": \"caf\xC3\xA9 \xE2\x82\xAC 5\"}}\n");
}

// A missing path, a folder and a malformed file each give the same kUnreadable text.
TEST(Conversion, UnreadableFiles) {
    EXPECT_EQ(xslt::convertXSDFile(kFixtures + "missing.xsd"), kUnreadable);
    EXPECT_EQ(xslt::convertXSDFile(kFixtures), kUnreadable);  // a folder
    EXPECT_EQ(xslt::convertXSDFile(kFixtures + "not-well-formed.xsd"), kUnreadable);
}

// The first path becomes Target and the second becomes Base. Target is checked only by its prefix
// and its targetNamespace. Base is checked exactly: two enumerations form an array, a single one
// stays an object, an attribute keeps its leading blanks, and documentation text is escaped.
TEST(CreateJSONSchema, TargetFromFirstPathBaseFromSecond) {
    xslt::ParsedXSD parsed =
        xslt::createJSONSchema(kFixtures + "WMO301.xsd", kFixtures + "basisschema.xsd");
    EXPECT_EQ(parsed.Target.rfind("{\"schema\": {\"-xs\": ", 0), 0u) << parsed.Target;
    EXPECT_NE(parsed.Target.find("\"-targetNamespace\": \"http://www.kavelo.example/iwmo/3_0/"
                                 "wmo301/schema\""),
              std::string::npos);
    EXPECT_EQ(parsed.Base,
              "{\"schema\": {\"-xs\": \"http://www.w3.org/2001/XMLSchema\", "
              "\"-kv\": \"http://www.kavelo.example/iwmo/basisschema/schema\", "
              "\"-targetNamespace\": \"http://www.kavelo.example/iwmo/basisschema/schema\", "
              "\"-elementFormDefault\": \"qualified\", "
              "\"simpleType\": [{\"-name\": \"LDT_Eenheid\", "
              "\"annotation\": {\"documentation\": \"Eenheid waarin een \\\"hoeveelheid\\\" wordt "
              "uitgedrukt; 1 \\u003c 2.\"}, "
              "\"restriction\": {\"-base\": \"xs:string\", \"enumeration\": ["
              "{\"-value\": \"01\", \"annotation\": {\"documentation\": \"Minuut\"}}, "
              "{\"-value\": \"04\", \"annotation\": {\"documentation\": \"Uur\"}}]}}, "
              "{\"-name\": \"LDT_Geslacht\", \"restriction\": {\"-base\": \"xs:string\", "
              "\"enumeration\": {\"-value\": \"  1\"}}}]}}\n");
}

// A base that cannot be read gives kUnreadable, but the target is still converted through to its
// closing "}\n".
TEST(CreateJSONSchema, MissingBaseLeavesTargetWhole) {
    xslt::ParsedXSD parsed =
        xslt::createJSONSchema(kFixtures + "WMO301.xsd", kFixtures + "no-basisschema.xsd");
    EXPECT_EQ(parsed.Base, kUnreadable);
    EXPECT_EQ(parsed.Target.rfind("{\"schema\": ", 0), 0u);
    EXPECT_EQ(parsed.Target.substr(parsed.Target.size() - 2), "}\n");
}

// The upload of a fixture message, as the page sends it.
std::string upload(std::string_view message) {
    // Fixtures are read from the messages folder, and their bytes are base64-encoded unchanged.
    return common::encodeBase64(sorvani_test::readFixture("messages/" + std::string(message)));
}

class ParseXSDTest : public testing::Test {
protected:
    // The root folder is shared state, so it is cleared after each test to keep later tests from
    // resolving schemas here.
    void SetUp() override { xslt::SetRootDir(sorvani_test::programDir()); }
    void TearDown() override { xslt::SetRootDir(""); }

    // The expected text comes from converting the release's file directly. A ParseXSD result that
    // matches it shows that the right file was found and converted the same way.
    static std::string schema(const std::string& relative) {
        return xslt::convertXSDFile(sorvani_test::programDir() + "/bin/" + relative);
    }
};

// The envelope upload must resolve to the same pair of schemas as the plain message of its
// release.
TEST_F(ParseXSDTest, GivesTheReleasesTwoSchemas) {
    struct Case {
        const char* message;
        const char* target;
        const char* base;
    };
    const Case cases[] = {
        {"iwmo-3.0/wmo301-valid.xml", "iwmo/3.0/XSD/3.0.0/WMO301.xsd",
         "iwmo/3.0/XSD/3.0.0/basisschema.xsd"},
        {"iwmo-3.0/envelope-base64.xml", "iwmo/3.0/XSD/3.0.0/WMO301.xsd",
         "iwmo/3.0/XSD/3.0.0/basisschema.xsd"},
        {"ijw-2.2/jw303-valid.xml", "ijw/2.2/XSD/2.2.1/JW303.xsd",
         "ijw/2.2/XSD/2.2.1/basisschema.xsd"},
    };
    for (const Case& c : cases) {
        xslt::ParsedXSD parsed = xslt::ParseXSD(upload(c.message));
        EXPECT_EQ(parsed.Target, schema(c.target)) << c.message;
        EXPECT_EQ(parsed.Base, schema(c.base)) << c.message;
        EXPECT_EQ(parsed.Target.rfind("{\"schema\": {", 0), 0u) << c.message;
        EXPECT_EQ(parsed.Base.rfind("{\"schema\": {", 0), 0u) << c.message;
    }
}

// Uploads that are not base64, that hold only 499 blanks, that carry a namespace naming no known
// release, or whose root is never closed all give "" in both fields. That is unlike kUnreadable,
// which these tests expect when a schema file itself cannot be read.
TEST_F(ParseXSDTest, RefusedOrUnidentifiedUploadGivesEmptyFields) {
    std::string unidentified =
        "<Bericht xmlns=\"http://elsewhere.example/iwmo/3_0/wmo301/schema\"><Header/>" +
        std::string(500, ' ') + "</Bericht>";
    const std::string uploads[] = {
        "not base64!",
        common::encodeBase64(std::string(499, ' ')),
        common::encodeBase64(unidentified),
        common::encodeBase64("<a>" + std::string(600, ' ')),  // no root element's end
    };
    for (const std::string& file : uploads) {
        xslt::ParsedXSD parsed = xslt::ParseXSD(file);
        EXPECT_EQ(parsed.Target, "");
        EXPECT_EQ(parsed.Base, "");
    }
}

// Conversions keep nothing between calls, so requests may run side by side.
TEST_F(ParseXSDTest, ConcurrentRequestsGiveTheSameForms) {
    // The expected forms are computed serially, before any thread starts.
    const std::string files[] = {upload("iwmo-3.0/wmo301-valid.xml"), upload("ijw-2.2/jw303-valid.xml")};
    const xslt::ParsedXSD expected[] = {xslt::ParseXSD(files[0]), xslt::ParseXSD(files[1])};
    std::vector<std::thread> threads;
    std::vector<int> mismatches(8, 0);
    // There are eight threads of twenty calls each, 160 in all. The file alternates by (t + i) %
    // 2, so both uploads are in flight at once.
    for (size_t t = 0; t < mismatches.size(); ++t) {
        // Each thread writes only its own slot of mismatches, so no lock is needed, and join
        // orders those writes before they are read.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                size_t which = (t + static_cast<size_t>(i)) % 2;
                xslt::ParsedXSD parsed = xslt::ParseXSD(files[which]);
                if (parsed.Base != expected[which].Base || parsed.Target != expected[which].Target) {
                    ++mismatches[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int count : mismatches) EXPECT_EQ(count, 0);
}

// The temporary folder serves as the program root; both schemas are looked up under its bin
// folder.
TEST(ParseXSDFolders, MissingFilesGiveEmptyJsonStrings) {
    sorvani_test::TempDir program;
    std::string message = sorvani_test::readFixture("messages/iwmo-3.0/wmo301-valid.xml");
    std::string targetSchema = sorvani_test::readFixture("program/bin/iwmo/3.0/XSD/3.0.0/WMO301.xsd");
    xslt::SetRootDir(program.str());

    // A release without an XSD folder: both paths lack the version level.
    std::filesystem::create_directories(program.path() / "bin/iwmo/3.0");
    // With bin/iwmo/3.0 present but no XSD folder, both schema paths are unreadable rather than
    // the upload being refused.
    xslt::ParsedXSD parsed = xslt::ParseXSD(common::encodeBase64(message));
    EXPECT_EQ(parsed.Target, kUnreadable);
    EXPECT_EQ(parsed.Base, kUnreadable);

    // The type's schema without its basis schema.
    sorvani_test::writeFile(program.path() / "bin/iwmo/3.0/XSD/9.9/WMO301.xsd", targetSchema);
    // A version folder named 9.9 is expected to be found, even though it differs from the 3.0.0
    // used elsewhere.
    parsed = xslt::ParseXSD(common::encodeBase64(message));
    EXPECT_EQ(parsed.Target, xslt::convertXSD(targetSchema));
    EXPECT_NE(parsed.Target, kUnreadable);
    EXPECT_EQ(parsed.Base, kUnreadable);
    // Cleared here, since this test does not use the fixture that would clear it.
    xslt::SetRootDir("");
}

// A pipe without a writer under a schema's name would hold the request for ever.
TEST(ParseXSDFolders, SchemaThatIsNoRegularFileIsUnreadable) {
    sorvani_test::TempDir program;
    std::filesystem::path folder = program.path() / "bin/iwmo/3.0/XSD/3.0.0";
    sorvani_test::writeFile(folder / "basisschema.xsd",
                            sorvani_test::readFixture("program/bin/iwmo/3.0/XSD/3.0.0/basisschema.xsd"));
    // A FIFO without a writer sits under the target schema's name. If the converter opened it for
    // reading, the call would block and the test would hang rather than fail.
    ASSERT_EQ(::mkfifo((folder / "WMO301.xsd").c_str(), 0600), 0);
    EXPECT_EQ(xslt::convertXSDFile((folder / "WMO301.xsd").string()), kUnreadable);

    xslt::SetRootDir(program.str());
    xslt::ParsedXSD parsed =
        xslt::ParseXSD(upload("iwmo-3.0/wmo301-valid.xml"));
    // Cleared right after the only call that needs it, before the expectations run.
    xslt::SetRootDir("");
    EXPECT_EQ(parsed.Target, kUnreadable);
    // The basis schema next to the FIFO still converts normally, so one unreadable schema does not
    // spoil the other.
    EXPECT_EQ(parsed.Base, xslt::convertXSDFile((folder / "basisschema.xsd").string()));
    EXPECT_NE(parsed.Base, kUnreadable);
}

}  // namespace
