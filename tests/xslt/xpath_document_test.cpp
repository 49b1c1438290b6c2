// One parsed message serves every check of a run: its evaluations share an XPath context and
// compiled expressions, and each must still give what a fresh context gives.
#include "xslt/xpath_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What a check reads of a result: its text, its node count, or the error text.
std::string outcome(const xslt::XPathResult& result) {
    return result.text() + " #" + std::to_string(result.nodes().size());
}
std::string outcome(const common::Result<xslt::XPathResult>& result) {
    return result ? outcome(*result) : "error: " + result.error().text;
}
std::string outcome(const common::Result<xslt::XPathDocument::Shared>& result) {
    return result ? outcome(**result) : "error: " + result.error().text;
}

TEST(XPathDocument, SharedContextGivesWhatAFreshOneGives) {
    auto doc = xslt::XPathDocument::parse(
        "<r><p><c>1</c><c>2</c></p><p><c>3</c></p><q xmlns=\"urn:q\"><c>4</c></q></r>");
    ASSERT_TRUE(doc.ok());
    auto firstP = xslt::evaluateXPathNodeSet("/r/p[1]", doc->documentNode());
    auto secondC = xslt::evaluateXPathNodeSet("/r/p[1]/c[2]", doc->documentNode());
    ASSERT_TRUE(firstP.ok() && secondC.ok());
    const std::vector<xmlNodePtr> contexts = {doc->documentNode(), firstP->nodes()[0],
                                              secondC->nodes()[0]};
    // Predicates move the context's position and size, failures leave an error behind, and
    // the same text is evaluated again from other nodes: none of it may reach the next call.
    const std::vector<std::string> expressions = {
        "//c[last()]", "position()", "last()", "c[position() = 2]", "//p[", "..",
        "name(.)",     "count(//c)", "//c",    "//c[2]",          "c",
        "//q/c",       "string(.)",  "1 div 0", "/r/p[1]/c[2]/@missing",
    };
    for (int round = 0; round < 2; ++round) {
        for (xmlNodePtr context : contexts) {
            for (const std::string& expression : expressions) {
                EXPECT_EQ(outcome(doc->evaluate(expression, context)),
                          outcome(xslt::evaluateXPath(expression, context)))
                    << expression << " round " << round;
            }
        }
    }
}

TEST(XPathDocument, NodeSetEvaluationRefusesOtherKindsEachTime) {
    auto doc = xslt::XPathDocument::parse("<r><a>x</a></r>");
    ASSERT_TRUE(doc.ok());
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(outcome(doc->evaluateNodeSet("count(//a)", doc->documentNode())),
                  "error: expression does not evaluate to a node set");
        EXPECT_EQ(outcome(doc->evaluateNodeSet("//a", doc->documentNode())), "x #1");
        EXPECT_FALSE(doc->evaluateNodeSet("//a[", doc->documentNode()).ok());
        EXPECT_FALSE(doc->evaluate("//a", nullptr).ok());
    }
}

TEST(XPathDocument, NamespaceNodesAsContextGiveTheirOwnResults) {
    auto doc = xslt::XPathDocument::parse(
        "<r xmlns:a=\"urn:a\" xmlns:b=\"urn:b\"><e/></r>");
    ASSERT_TRUE(doc.ok());
    auto set = doc->evaluateNodeSet("/r/e/namespace::*[name() != 'xml']", doc->documentNode());
    ASSERT_TRUE(set.ok());
    std::vector<std::string> seen;
    for (xmlNodePtr ns : (*set)->nodes()) {
        auto value = doc->evaluate("string(.)", ns);
        ASSERT_TRUE(value.ok());
        seen.push_back((*value)->text());
        EXPECT_EQ(outcome(doc->evaluate("..", ns)), outcome(xslt::evaluateXPath("..", ns)));
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"urn:a", "urn:b"}));
}

}  // namespace
