/*
 * Tests readConstraints, which turns the text of a constraints file into message-type sets, each
 * with its primary checks, their equals or between parts and their secondary checks. The result is
 * either the parsed sets or an error whose text the tests compare. The tests show that element
 * prefixes and unknown elements are ignored, that repeated groups add checks while a repeated
 * single element overrides the earlier one field by field, that texts are kept without trimming,
 * and which inputs fail.
 */
#include "xslt/constraints.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadConstraints, ReadsEveryField) {
    // The root and one column carry namespace prefixes, the equals check holds a local element,
    // the set ends with an unknown element, and the error mixes an entity, CDATA and blanks; all
    // of it must still read as expected below.
    auto read = xslt::readConstraints(R"(<?xml version="1.0" encoding="UTF-8"?>
<c:root xmlns:c="urn:c" xmlns:x="urn:x">
  <bericht type="WMO301">
    <primaryChecks>
      <primaryCheck>
        <codelijst>cat.csv</codelijst>
        <equals>
          <xpath type="string">//*[local-name()='Categorie']</xpath>
          <local type="string">ignored</local>
          <column type="t" pattern="p">Code</column>
        </equals>
        <secundaryChecks>
          <secundaryCheck>
            <between>
              <xpath>//d</xpath>
              <local>Begin</local>
              <x:column pattern="20060102">Begin</x:column>
              <column pattern="02-01-2006">Eind</column>
            </between>
            <error>S</error>
          </secundaryCheck>
        </secundaryChecks>
        <error> E &amp; <![CDATA[<raw>]]> </error>
      </primaryCheck>
    </primaryChecks>
    <primaryChecks><primaryCheck><error>second</error></primaryCheck></primaryChecks>
    <onbekend/>
  </bericht>
  <bericht type="list"><message>WMO301</message><message>WMO305</message></bericht>
</c:root>)");
    ASSERT_TRUE(read.ok()) << read.error().text;
    const auto& sets = read->BerichtConstraints;
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].Type, "WMO301");
    // A set named by a message type applies to that type alone, while a set of type "list" names
    // its types in message elements.
    EXPECT_EQ(sets[0].getMessageTypes(), std::vector<std::string>{"WMO301"});
    EXPECT_EQ(sets[1].getMessageTypes(), (std::vector<std::string>{"WMO301", "WMO305"}));
    // The second primaryChecks group adds its check after those of the first instead of replacing
    // them.
    ASSERT_EQ(sets[0].PrimaryChecks.size(), 2u);
    EXPECT_EQ(sets[0].PrimaryChecks[1].Error, "second");
    // That second check has no codelijst element, so the field stays empty rather than holding an
    // empty text.
    EXPECT_FALSE(sets[0].PrimaryChecks[1].Codelijst.has_value());

    const xslt::ConstraintCheck& check = sets[0].PrimaryChecks[0];
    EXPECT_EQ(check.codelijst(), "cat.csv");
    // The entity is resolved, the CDATA text joined in, and the blanks around them kept.
    EXPECT_EQ(check.Error, " E & <raw> ");
    ASSERT_TRUE(check.Equals.has_value());
    EXPECT_FALSE(check.Between.has_value());
    // The equals check names a column, so it is read as a check against the code list and not
    // against the node.
    EXPECT_FALSE(check.Equals->checkAgainstNode());
    EXPECT_EQ(check.Equals->XPath->Type, "string");
    EXPECT_EQ(check.Equals->XPath->Path, "//*[local-name()='Categorie']");
    // The column's text names the column, while its type and pattern come from its attributes.
    EXPECT_EQ(check.Equals->Column->Col, "Code");
    EXPECT_EQ(check.Equals->Column->Type, "t");
    EXPECT_EQ(check.Equals->Column->Pattern, "p");

    ASSERT_EQ(check.SecundaryChecks.size(), 1u);
    const xslt::ConstraintCheck& secundary = check.SecundaryChecks[0];
    ASSERT_TRUE(secundary.Between.has_value());
    // A between check with a local element counts as a check on the local node.
    EXPECT_TRUE(secundary.Between->checkLocalNode());
    EXPECT_EQ(secundary.Between->Local->Path, "Begin");
    ASSERT_EQ(secundary.Between->Column.size(), 2u);
    // The prefixed x:column still counts as a column and keeps its place before the unprefixed
    // one.
    EXPECT_EQ(secundary.Between->Column[0].Col, "Begin");
    EXPECT_EQ(secundary.Between->Column[0].Pattern, "20060102");
    EXPECT_EQ(secundary.Between->Column[1].Pattern, "02-01-2006");
}

// The second error replaces the first, and the second equals element is merged into the first: its
// xpath replaces the path but keeps the type the first one gave, and the column given only the
// first time stays; the unknown attribute type2 is ignored.
TEST(ReadConstraints, ALaterSingleElementOverridesFieldByField) {
    auto read = xslt::readConstraints(R"(<c><bericht type="A" type2="x"><primaryChecks>
      <primaryCheck>
        <error>first</error>
        <equals><xpath type="integer">//a</xpath><column>Code</column></equals>
        <equals><xpath>//b</xpath></equals>
        <error>last</error>
      </primaryCheck></primaryChecks></bericht></c>)");
    ASSERT_TRUE(read.ok()) << read.error().text;
    const auto& check = read->BerichtConstraints.at(0).PrimaryChecks.at(0);
    EXPECT_EQ(check.Error, "last");
    EXPECT_EQ(check.Equals->XPath->Path, "//b");
    EXPECT_EQ(check.Equals->XPath->Type, "integer");  // not given again, so kept
    ASSERT_TRUE(check.Equals->Column.has_value());
    EXPECT_EQ(check.Equals->Column->Col, "Code");
}

// No text is trimmed, neither the blank in the type attribute nor the line feeds around the
// code-list name.
TEST(ReadConstraints, TextsStandAsWritten) {
    auto read = xslt::readConstraints(
        "<c><bericht type=\" WMO301\"><primaryChecks><primaryCheck><codelijst>\n a.csv\n"
        "</codelijst><error><b>child</b>own</error></primaryCheck></primaryChecks></bericht>"
        "</c>");
    ASSERT_TRUE(read.ok()) << read.error().text;
    const auto& set = read->BerichtConstraints.at(0);
    EXPECT_EQ(set.Type, " WMO301");
    EXPECT_EQ(set.PrimaryChecks.at(0).codelijst(), "\n a.csv\n");
    // The error text is the element's own text; the text of the child element b is left out.
    EXPECT_EQ(set.PrimaryChecks.at(0).Error, "own");
}

TEST(ReadConstraints, Failures) {
    // Empty input and input of only blanks both fail with the text "EOF".
    EXPECT_EQ(xslt::readConstraints("").error().text, "EOF");
    EXPECT_EQ(xslt::readConstraints("  \n").error().text, "EOF");
    // An unclosed element, a declared encoding other than UTF-8, an undeclared entity and a byte
    // that is not valid UTF-8 each fail with some error text.
    for (const char* text : {"<c><bericht></c>", "<?xml version=\"1.0\" encoding=\"latin1\"?><c/>",
                             "<c>&undeclared;</c>", "<c>\xff</c>"}) {
        auto read = xslt::readConstraints(text);
        ASSERT_FALSE(read.ok()) << text;
        EXPECT_NE(read.error().text, "") << text;
    }
    // A root without any bericht element is read successfully and gives no sets.
    auto none = xslt::readConstraints("<constraints/>");
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->BerichtConstraints.empty());
}

}  // namespace
