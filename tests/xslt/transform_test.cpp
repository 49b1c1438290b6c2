/*
 * Tests transformXSLT, which applies the XSLT file at a path to a message text and returns the
 * serialized result, or the empty text when the sheet or the message cannot be used. Every call
 * runs under engineMutex, as the production callers do. The tests also show that a message's
 * external entities and DTDs are not loaded, while a rule sheet's own import still resolves.
 */
#include "xslt/transform.h"

#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <mutex>

#include "fixtures.h"
#include "xslt/engine.h"

namespace xslt {
namespace {

using sorvani_test::readFixture;
using sorvani_test::TempDir;
using sorvani_test::writeFile;

// Copies every node and attribute unchanged, so any entity content that got resolved would show in
// the output.
const char* kIdentitySheet =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
    "<xsl:template match=\"@*|node()\"><xsl:copy><xsl:apply-templates select=\"@*|node()\"/>"
    "</xsl:copy></xsl:template></xsl:stylesheet>";

// The callers of transformXSLT hold the engine mutex; so do these tests.
std::string transform(std::string_view message, const std::string& sheet) {
    // The lock is held only for the call, so each transform takes and releases it in turn.
    std::lock_guard lock(engineMutex());
    return transformXSLT(message, sheet);
}

// The iwmo 3.0 rule sheet from the program fixture tree, which imports a library that these tests
// rely on.
std::string ruleSheet() {
    return sorvani_test::programDir() + "/bin/iwmo/3.0/XSLT/wmo/3_0/all.xsl";
}

TEST(TransformXSLT, AppliesTheRuleSheetWithItsImport) {
    std::string message = readFixture("messages/iwmo-3.0/wmo301-rule-findings.xml");
    std::string out = transform(message, ruleSheet());
    // rfind(..., 0) == 0 is a prefix test: the output starts with the XML declaration and a
    // Rapport root.
    EXPECT_EQ(out.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Rapport>\n", 0), 0u) << out;
    EXPECT_NE(out.find("<Code>RS004</Code>"), std::string::npos);
    EXPECT_NE(out.find("<Locatie>/Bericht/Client/ToegewezenProducten/ToegewezenProduct</Locatie>"),
              std::string::npos);
    // The dump is taken as it is: its final line break stays.
    EXPECT_EQ(out.back(), '\n');
    // A second call must give the same text, so nothing from the first run may carry over.
    EXPECT_EQ(transform(message, ruleSheet()), out) << "the second call compiles again";
}

TEST(TransformXSLT, NoResultGivesTheEmptyTextAndTheNextCallWorks) {
    TempDir dir;
    writeFile(dir.path() / "broken.xsl", "<xsl:stylesheet version=\"1.0\"");
    writeFile(dir.path() / "notasheet.xsl", "<a/>");
    std::string message = readFixture("messages/iwmo-3.0/wmo301-valid.xml");
    // A missing file, a truncated sheet, a file that is no sheet, an empty message and a malformed
    // message each give the empty text. The last call shows the engine still works after them.
    EXPECT_EQ(transform(message, (dir.path() / "missing.xsl").string()), "");
    EXPECT_EQ(transform(message, (dir.path() / "broken.xsl").string()), "");
    EXPECT_EQ(transform(message, (dir.path() / "notasheet.xsl").string()), "");
    EXPECT_EQ(transform("", ruleSheet()), "");
    EXPECT_EQ(transform("<a><b></a>", ruleSheet()), "");
    EXPECT_NE(transform(message, ruleSheet()), "");
}

TEST(TransformXSLT, PreTransformAddsTheSumForTheRuleSheet) {
    std::string message = readFixture("messages/iwmo-3.0/wmo303-totaal-fout.xml");
    // The pre-transform adds SomBedragen. Only its output makes the rule sheet report TR094; the
    // raw message gives none.
    std::string pre = transform(
        message, sorvani_test::programDir() + "/bin/iwmo/3.0/XSLT/wmo/3_0/declaratie/lib/WMO303val.xslt");
    EXPECT_NE(pre.find("<SomBedragen>12000</SomBedragen>"), std::string::npos) << pre;
    EXPECT_NE(transform(pre, ruleSheet()).find("<Code>TR094</Code>"), std::string::npos);
    EXPECT_EQ(transform(message, ruleSheet()).find("TR094"), std::string::npos);
}

// A message must not make the engine read a file: neither through an external entity nor
// through an external DTD, and the rule sheets still import their library afterwards.
TEST(MessageSafety, ExternalEntitiesOfAMessageAreNotResolved) {
    TempDir dir;
    writeFile(dir.path() / "secret.txt", "TOPSECRET");
    writeFile(dir.path() / "secret.dtd", "<!ENTITY e \"TOPSECRET\">");
    writeFile(dir.path() / "identity.xsl", kIdentitySheet);
    const std::string secret = "file://" + (dir.path() / "secret.txt").string();
    const std::string dtd = "file://" + (dir.path() / "secret.dtd").string();
    const std::string sheet = (dir.path() / "identity.xsl").string();

    // Three ways to pull the file in: an entity declared SYSTEM, an external DTD, and a parameter
    // entity that loads the DTD.
    const std::string viaEntity =
        "<!DOCTYPE r [<!ENTITY e SYSTEM \"" + secret + "\">]><r>&e;</r>";
    const std::string viaDtd = "<!DOCTYPE r SYSTEM \"" + dtd + "\"><r>&e;</r>";
    const std::string viaParameter =
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + dtd + "\"> %p;]><r>&e;</r>";
    for (const std::string& message : {viaEntity, viaDtd, viaParameter}) {
        std::string out = transform(message, sheet);
        EXPECT_EQ(out.find("TOPSECRET"), std::string::npos) << message << "\n" << out;

        // Each message is also parsed directly with YOLO_READMEMO under the lock. When a document
        // comes back, the root's text content must not hold the secret; a null document counts as
        // passing.
        std::lock_guard lock(engineMutex());
        xmlDocPtr doc = YOLO_READMEMO(message.data(), static_cast<int>(message.size()));
        if (doc != nullptr) {
            xmlChar* text = xmlNodeGetContent(xmlDocGetRootElement(doc));
            // The content is copied into a std::string before the libxml2 buffers are freed, so
            // the check reads no freed memory.
            std::string content = text != nullptr ? reinterpret_cast<const char*>(text) : "";
            xmlFree(text);
            xmlFreeDoc(doc);
            EXPECT_EQ(content.find("TOPSECRET"), std::string::npos) << message;
        }
    }
    std::string rules = transform(readFixture("messages/iwmo-3.0/wmo301-rule-findings.xml"),
                                  ruleSheet());
    EXPECT_NE(rules.find("RS004"), std::string::npos) << "the rule sheet's import still resolves";
}

}  // namespace
}  // namespace xslt
