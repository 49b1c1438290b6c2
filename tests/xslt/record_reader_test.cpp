/*
 * Specifies readXmlRecord, which reads one XML root into a tree of records holding name,
 * attributes and children. RecordView looks children up by local name and reads their text,
 * attributes and integers. The reader takes only XML 1.0 in UTF-8, allows only predefined and
 * character entities, checks UTF-8 only in what it actually reads, and stops at the end of the
 * root, so bad bytes in comments or after the root pass. An optional depth limit keeps deeper
 * elements out of the tree while still reading them.
 */
#include "xslt/record_reader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>

#include "case_names.h"

namespace xslt {
namespace {

using sorvani_test::PrintTo;

// One reader case. A null error means the text must read.
struct ReadCase {
    const char* label;
    std::string xml;
    const char* error;  // nullptr: reads
};

class ReadRules : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadRules, AcceptsOrRefuses) {
    const ReadCase& c = GetParam();
    auto result = readXmlRecord(c.xml);
    if (c.error == nullptr) {
        EXPECT_TRUE(result.ok()) << result.error().text;
    } else {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().text, c.error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reader, ReadRules,
    ::testing::Values(
        ReadCase{"plain", "<a>x</a>", nullptr},
        ReadCase{"declaration", "<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>", nullptr},
        ReadCase{"version 1.1", "<?xml version=\"1.1\"?><a/>",
                 "XML syntax error on line 1: unsupported XML version \"1.1\"; only version "
                 "1.0 is supported"},
        ReadCase{"latin-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>",
                 "XML syntax error on line 1: unsupported encoding \"ISO-8859-1\"; only UTF-8 "
                 "is supported"},
        ReadCase{"unknown encoding declared", "<?xml version=\"1.0\" encoding=\"x-none\"?><a/>",
                 "XML syntax error on line 1: unsupported encoding \"x-none\"; only UTF-8 is "
                 "supported"},
        ReadCase{"bad byte in comment", "<a><!-- \xff --></a>", nullptr},
        ReadCase{"bad byte in comment before root", "<!-- \xfe\xff --><a/>", nullptr},
        ReadCase{"bad byte after root", "<a/>\xff<b>", nullptr},
        ReadCase{"junk after root", "<a/><b/>garbage", nullptr},
        ReadCase{"bad byte in text", "<a>\n\xff</a>", "XML syntax error on line 2: invalid UTF-8"},
        ReadCase{"bad byte in attribute", "<a b=\"\xc3\"/>",
                 "XML syntax error on line 1: invalid UTF-8"},
        ReadCase{"bad byte in name", "<a\xff/>", "XML syntax error on line 1: invalid UTF-8"},
        ReadCase{"bad byte in deep text", "<a><b><c>\xff</c></b></a>",
                 "XML syntax error on line 1: invalid UTF-8"},
        ReadCase{"predefined entities", "<a b=\"&lt;&amp;\">&gt;&apos;&quot;&#65;&#x42;</a>",
                 nullptr},
        ReadCase{"undeclared entity", "<a>&nbsp;</a>",
                 "XML syntax error on line 1: undefined entity"},
        ReadCase{"declared entity in text", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
                 "XML syntax error on line 1: undefined entity &e;"},
        ReadCase{"declared entity in attribute",
                 "<!DOCTYPE a [<!ENTITY e \"x\">]><a b=\"&e;\"/>",
                 "XML syntax error on line 1: undefined entity in attribute value"},
        ReadCase{"external entity", "<!DOCTYPE a [<!ENTITY e SYSTEM \"/etc/passwd\">]><a>&e;</a>",
                 "XML syntax error on line 1: undefined entity &e;"},
        ReadCase{"empty", "", "EOF"},
        ReadCase{"white space only", "  \n ", "EOF"},
        ReadCase{"declaration only", "<?xml version=\"1.0\"?>", "EOF"},
        ReadCase{"character data only", "hello world", "EOF"},
        ReadCase{"character data between comments",
                 "<?xml version=\"1.0\"?>\n<!-- c -->hello <!-- d -->\nworld\n", "EOF"},
        ReadCase{"character data before an element", "hello <a/>",
                 "XML syntax error on line 1: syntax error"},
        ReadCase{"character data with a stray end tag", "hello </sorvani-text> world",
                 "XML syntax error on line 1: syntax error"},
        ReadCase{"malformed character data only", "a & b",
                 "XML syntax error on line 1: syntax error"},
        ReadCase{"truncated", "<a><b>", "XML syntax error on line 1: unexpected EOF"},
        ReadCase{"mismatched", "<a></b>", "XML syntax error on line 1: mismatched tag"},
        ReadCase{"unbound prefix", "<p:a/>", nullptr}));

// Namespace declarations stay in the attribute list among ordinary attributes, in document order.
// The root's name is its local name, without the prefix.
TEST(RecordReader, KeepsRootAttributesInOrderWithNamespaceDeclarations) {
    auto root = readXmlRecord(
        "<p:Bericht xmlns:p=\"urn:one\" b=\"2\" xmlns=\"urn:two\" "
        "xsi:schemaLocation=\"urn:x a.xsd\"><x/></p:Bericht>");
    ASSERT_TRUE(root.ok()) << root.error().text;
    EXPECT_EQ(root->name, "Bericht");
    ASSERT_EQ(root->attributes.size(), 4u);
    EXPECT_EQ(root->attributes[0], (std::pair<std::string, std::string>{"xmlns:p", "urn:one"}));
    EXPECT_EQ(root->attributes[1].first, "b");
    EXPECT_EQ(root->attributes[2], (std::pair<std::string, std::string>{"xmlns", "urn:two"}));
    EXPECT_EQ(root->attributes[3].first, "xsi:schemaLocation");
}

// text() joins the element's own character data, CDATA and decoded entities, skips child elements
// and keeps spaces, so " a" + "<b>" + "& " gives " a<b>& ".
TEST(RecordReader, TextIsOwnCharacterDataUntrimmed) {
    auto root = readXmlRecord("<r><t> a<skip>no</skip><![CDATA[<b>]]>&amp; </t></r>");
    ASSERT_TRUE(root.ok()) << root.error().text;
    EXPECT_EQ(RecordView(*root).child("t").text(), " a<b>& ");
}

// Lookup ignores the prefix but keeps letter case: "Code" finds n:Code, "code" finds code, and
// "CODE" finds nothing, so present() is false.
TEST(RecordReader, MatchesLocalNamesWithLetterCase) {
    auto root = readXmlRecord("<r xmlns:n=\"urn:n\"><n:Code>1</n:Code><code>2</code></r>");
    ASSERT_TRUE(root.ok());
    RecordView r(*root);
    EXPECT_EQ(r.child("Code").text(), "1");
    EXPECT_EQ(r.child("code").text(), "2");
    EXPECT_FALSE(r.child("CODE").present());
}

// The two equals elements merge field by field. The later xpath text "/b" replaces "/a", the type
// attribute from the first stays, and column stays because the second has none.
TEST(RecordReader, RepeatedSingleElementOverridesFieldByField) {
    auto root = readXmlRecord(
        "<r><equals><xpath type=\"integer\">/a</xpath><column>Code</column></equals>"
        "<equals><xpath>/b</xpath></equals></r>");
    ASSERT_TRUE(root.ok());
    RecordView equals = RecordView(*root).child("equals");
    EXPECT_EQ(equals.child("xpath").text(), "/b");
    EXPECT_EQ(equals.child("xpath").attribute("type"), "integer");
    EXPECT_EQ(equals.child("column").text(), "Code");
}

// list("Fout") gathers the Fout children of every Fouten container, giving A, B, C in order. The
// Fout directly under Rapport (X) is left out.
TEST(RecordReader, ListsGatherAcrossContainersInDocumentOrder) {
    auto root = readXmlRecord(
        "<Rapport><Fouten><Fout><Code>A</Code></Fout><Fout><Code>B</Code></Fout></Fouten>"
        "<Fout><Code>X</Code></Fout><Fouten><Fout><Code>C</Code></Fout></Fouten></Rapport>");
    ASSERT_TRUE(root.ok());
    std::string codes;
    for (const RecordView& fout : RecordView(*root).child("Fouten").list("Fout"))
        codes += fout.child("Code").text();
    EXPECT_EQ(codes, "ABC");
}

// The second top-level a is never read, so b is "1".
TEST(RecordReader, StopsAtTheEndOfTheRoot) {
    auto root = readXmlRecord("<a><b>1</b></a><a><b>2</b></a>");
    ASSERT_TRUE(root.ok());
    EXPECT_EQ(RecordView(*root).child("b").text(), "1");
}

// With a depth limit of 3, 100000 nested d elements read without error, but only three levels, the
// root included, are kept.
TEST(RecordReader, DeepNestingIsReadButNotKept) {
    std::string xml;
    for (int i = 0; i < 100000; ++i) xml += "<d>";
    for (int i = 0; i < 100000; ++i) xml += "</d>";
    auto root = readXmlRecord(xml, 3);
    ASSERT_TRUE(root.ok()) << root.error().text;
    ASSERT_EQ(root->children.size(), 1u);
    ASSERT_EQ(root->children[0].children.size(), 1u);
    EXPECT_TRUE(root->children[0].children[0].children.empty());
}

// One integer case. value is checked only when ok is true.
struct IntegerCase {
    const char* text;
    bool ok;
    int64_t value;
};

TEST(RecordReader, IntegersReadAsTheHeaderRulesSay) {
    // Empty text reads as 0, and surrounding white space and a leading sign are allowed. White
    // space alone, hex, an exponent, inner spaces, a lone sign and anything above INT64_MAX fail.
    const IntegerCase cases[] = {
        {"", true, 0},          {"414", true, 414},       {" 3\n", true, 3},
        {"+7", true, 7},        {"-12", true, -12},       {"\xc2\xa0" "5", true, 5},
        {" ", false, 0},        {"4a", false, 0},         {"0x10", false, 0},
        {"1 2", false, 0},      {"-", false, 0},          {"9223372036854775807", true, INT64_MAX},
        {"9223372036854775808", false, 0},                {"1e3", false, 0},
    };
    for (const IntegerCase& c : cases) {
        auto root = readXmlRecord(std::string("<r><n>") + c.text + "</n></r>");
        ASSERT_TRUE(root.ok()) << c.text;
        auto value = RecordView(*root).child("n").integer();
        EXPECT_EQ(value.ok(), c.ok) << '"' << c.text << '"';
        if (c.ok && value.ok()) {
            EXPECT_EQ(*value, c.value) << c.text;
        }
    }
}

// A missing child reads as 0. For a repeated element, integer() checks each occurrence, so the bad
// first "x" fails even though the later "5" would read.
TEST(RecordReader, AbsentIntegerIsZeroAndEveryOccurrenceMustRead) {
    auto root = readXmlRecord("<r><n>x</n><n>5</n></r>");
    ASSERT_TRUE(root.ok());
    RecordView r(*root);
    EXPECT_EQ(*r.child("missing").integer(), 0);
    auto n = r.child("n").integer();
    ASSERT_FALSE(n.ok());
    EXPECT_EQ(n.error().text, "invalid integer in element n: \"x\"");
}

}  // namespace
}  // namespace xslt
