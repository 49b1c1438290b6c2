/*
 * Runs Validate end to end on a copy of the iwmo 3.0 release, so tests can delete or overwrite its
 * sheets, schema and constraints file. A result holds the message type, the header version, the
 * schema errors, the rule findings and one error that ends the run. Failures at intake, OP192 or
 * identification end the run before type or version are known. Later steps check the schema, run
 * an optional pre-transform and the rule sheet, and apply constraints checks against code lists.
 * Some tests call Transform and ValidateSchema directly under engineMutex.
 */
#include "xslt/validate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>

#include "case_names.h"
#include "common/base64.h"
#include "fixtures.h"
#include "messages.h"
#include "release_copy.h"
#include "xslt/codelists.h"
#include "xslt/engine.h"
#include "xslt/validate_xmllib2.h"

namespace xslt {
namespace {

using sorvani_test::PrintTo;
using sorvani_test::readFixture;
using sorvani_test::ReleaseCopy;
using sorvani_test::upload;
using sorvani_test::writeFile;

class ValidateTest : public ::testing::Test {
protected:
    // The release copy's root replaces the program root for each test and is reset afterwards.
    void SetUp() override { SetRootDir(copy_.root()); }
    void TearDown() override { SetRootDir(""); }

    ValidationResult validate(std::string_view message) { return Validate(upload(message)); }
    static std::string message(const char* name) {
        return readFixture(std::string("messages/iwmo-3.0/") + name);
    }
    // Rule sheet folder inside the copy, where tests delete or replace files.
    std::filesystem::path sheets() const { return copy_.release() / "XSLT/wmo/3_0"; }

    ReleaseCopy copy_{"iwmo/3.0"};
};

std::string codes(const std::vector<Fout>& findings) {
    std::string out;
    // Joins codes with commas. An empty Code still adds its comma, as "A,B," in the report cases
    // shows.
    for (const Fout& f : findings) out += (out.empty() ? "" : ",") + f.Code;
    return out;
}

TEST_F(ValidateTest, AValidMessagePassesEveryStep) {
    ValidationResult r = validate(message("wmo301-valid.xml"));
    ASSERT_FALSE(r.error) << r.error->text;
    EXPECT_EQ(r.messageType, "WMO301");
    EXPECT_EQ(r.version, "3.0");
    EXPECT_TRUE(r.schemaErrors.empty());
    EXPECT_TRUE(r.findings.empty()) << codes(r.findings);
}

TEST_F(ValidateTest, FindingsComeInOrderReportDateRuleConstraints) {
    std::string text = message("wmo301-rule-findings.xml");
    text.replace(text.find("2025-03-03"), 10, "2999-01-01");
    // With an empty constraints.xml, the last finding is "EOF" with an empty Locatie.
    writeFile(copy_.release() / "constraints.xml", "");
    ValidationResult r = validate(text);
    ASSERT_FALSE(r.error) << r.error->text;
    // A Dagtekening that far ahead leaves the birth date before it: no RS004.
    ASSERT_EQ(codes(r.findings), "TR301,CS064,EOF");
    // Locatie is an XPath for the report finding but the expected-content text for the date rule.
    EXPECT_EQ(r.findings[0].Locatie, "/Bericht/Client/ToegewezenProducten/ToegewezenProduct");
    EXPECT_EQ(r.findings[1].Locatie, "Vullen met een bestaande datum die niet in de toekomst ligt.");
    EXPECT_EQ(r.findings[2].Locatie, "");
}

TEST_F(ValidateTest, KeepsTheFirst32SchemaErrorsAndStillRunsTheRules) {
    std::string text = message("wmo301-rule-findings.xml");
    std::string product = text.substr(text.find("<wmo301:ToegewezenProduct>"));
    // The +27 keeps the closing tag, which is 27 bytes long.
    product = product.substr(0, product.find("</wmo301:ToegewezenProduct>") + 27);
    std::string bad = product;
    bad.replace(bad.find(">04<"), 4, ">99<");  // an Eenheid outside the list
    std::string many;
    // 40 copies with a bad Eenheid give more than 32 schema errors. Only the first 32 are kept,
    // each without a trailing newline, and the rule sheet still runs and reports RS004 first.
    for (int i = 0; i < 40; ++i) many += bad;
    text.insert(text.find("</wmo301:ToegewezenProducten>"), many);
    ValidationResult r = validate(text);
    ASSERT_FALSE(r.error) << r.error->text;
    EXPECT_EQ(r.schemaErrors.size(), 32u);
    EXPECT_NE(r.schemaErrors[0].text.find("Eenheid"), std::string::npos) << r.schemaErrors[0].text;
    EXPECT_NE(r.schemaErrors[0].text.back(), '\n');
    EXPECT_EQ(r.findings.front().Code, "RS004");
}

TEST_F(ValidateTest, CutsALongSchemaErrorTo1023Bytes) {
    std::string text = message("wmo301-valid.xml");
    // 1500 sevens in place of the 9-digit value make a schema message far over the limit. It is
    // cut to 1023 bytes and still starts with "Element '{".
    text.replace(text.find("123456782"), 9, std::string(1500, '7'));
    ValidationResult r = validate(text);
    ASSERT_FALSE(r.error) << r.error->text;
    ASSERT_EQ(r.schemaErrors.size(), 1u);
    EXPECT_EQ(r.schemaErrors[0].text.size(), 1023u);
    EXPECT_EQ(r.schemaErrors[0].text.rfind("Element '{", 0), 0u);
}

TEST_F(ValidateTest, PreTransformFeedsTheRuleSheetOnlyWhereItExists) {
    // The pre-transform output goes only to the rule sheet. The schema step checks the unchanged
    // message, so SomBedragen causes no schema error.
    ValidationResult with = validate(message("wmo303-totaal-fout.xml"));
    ASSERT_FALSE(with.error) << with.error->text;
    EXPECT_EQ(codes(with.findings), "TR094");
    EXPECT_TRUE(with.schemaErrors.empty()) << "the schema sees the message as it came";

    // Without the pre-transform sheet, that step is skipped and TR094 disappears.
    std::filesystem::remove(sheets() / "declaratie/lib/WMO303val.xslt");
    ValidationResult without = validate(message("wmo303-totaal-fout.xml"));
    ASSERT_FALSE(without.error) << without.error->text;
    EXPECT_EQ(codes(without.findings), "");
}

TEST_F(ValidateTest, APreTransformThatDoesNotCompileEndsWithEOF) {
    // A pre-transform sheet that does not compile ends the run with "EOF". The version is already
    // set from the header by then.
    writeFile(sheets() / "declaratie/lib/WMO303val.xslt", "<xsl:stylesheet");
    ValidationResult r = validate(message("wmo303-valid.xml"));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->text, "EOF");
    EXPECT_EQ(r.version, "3.0") << "the header version text";
}

TEST_F(ValidateTest, DeclarationBeginningAfterItsDagtekeningGivesCS023) {
    ValidationResult r = validate(message("wmo303-begindatum-na-dagtekening.xml"));
    ASSERT_FALSE(r.error) << r.error->text;
    ASSERT_EQ(codes(r.findings), "CS023");
    EXPECT_EQ(r.findings[0].Locatie,
              "Vullen met een bestaande datum die niet groter is dan de Dagtekening van het "
              "bericht.");
}

TEST_F(ValidateTest, EnvelopesAreValidatedByTheirInnerMessage) {
    for (const char* name : {"envelope-base64.xml", "envelope-escaped.xml"}) {
        // The intake unwraps envelopes, so the inner message is what gets identified, validated
        // and checked.
        ValidationResult r = validate(message(name));
        ASSERT_FALSE(r.error) << name << ": " << r.error->text;
        EXPECT_EQ(r.messageType, "WMO301") << name;
        EXPECT_TRUE(r.schemaErrors.empty()) << name;
        EXPECT_TRUE(r.findings.empty()) << name << ": " << codes(r.findings);
    }
}

TEST_F(ValidateTest, ConstraintsSeeTheWholeEnvelope) {
    // A check that fails exactly when its expression finds the envelope's xmlBestand.
    writeFile(copy_.release() / "constraints.xml",
              "<constraints><bericht type=\"WMO301\"><primaryChecks><primaryCheck>"
              "<codelijst>envelop.csv</codelijst><equals>"
              "<xpath type=\"string\">//*[local-name()='xmlBestand']</xpath>"
              "<column>Code</column></equals><error>Envelop gezien</error></primaryCheck>"
              "</primaryChecks></bericht></constraints>");
    // The table is published before both runs and replaced by an empty one right after them,
    // before any assertion, so later tests see no code lists even if a check fails.
    publishCodeLists(std::make_shared<const CodeListTable>(
        CodeListTable{{"envelop.csv", {{"Code"}, {"niets"}}}}));
    ValidationResult envelope = validate(message("envelope-base64.xml"));
    ValidationResult plain = validate(message("wmo301-valid.xml"));
    publishCodeLists(std::make_shared<const CodeListTable>());
    ASSERT_FALSE(envelope.error) << envelope.error->text;
    // The finding's Code carries the check's error text.
    EXPECT_EQ(codes(envelope.findings), "Envelop gezien");
    ASSERT_FALSE(plain.error) << plain.error->text;
    EXPECT_EQ(codes(plain.findings), "");
}

TEST_F(ValidateTest, AMissingRuleSheetEndsWithEOFAfterTheSchemaStep) {
    // Without all.xsl the schema step still reports its 3 errors, and then the run ends with
    // "EOF".
    std::filesystem::remove(sheets() / "all.xsl");
    ValidationResult r = validate(message("wmo301-schema-errors.xml"));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->text, "EOF");
    EXPECT_EQ(r.messageType, "WMO301");
    EXPECT_EQ(r.version, "3.0");
    EXPECT_EQ(r.schemaErrors.size(), 3u);
}

TEST_F(ValidateTest, SchemaThatCannotBeReadEndsTheValidation) {
    // Without the schema file the run ends with no findings, and the same error goes to stdout
    // prefixed with the schema path.
    std::filesystem::remove(copy_.release() / "XSD/3.0.0/WMO301.xsd");
    testing::internal::CaptureStdout();
    ValidationResult r = validate(message("wmo301-valid.xml"));
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->text, "failed to parse input from file: failed to parse schema");
    EXPECT_EQ(out, "failed to parse XSD, dir: " + copy_.root() +
                       "/bin/iwmo/3.0/XSD/3.0.0/WMO301.xsd: "
                       "failed to parse input from file: failed to parse schema");
    EXPECT_EQ(r.messageType, "WMO301");
    EXPECT_EQ(r.version, "3.0");
    EXPECT_TRUE(r.findings.empty());
}

TEST_F(ValidateTest, MessageThatLibxml2CannotReadEndsTheValidation) {
    // The intake's reader stops at the end of the root; libxml2 reads on.
    std::string text = message("wmo301-valid.xml") + "<extra/>";
    testing::internal::CaptureStdout();
    ValidationResult r = validate(text);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(r.error);
    // The line in libxml2's error is the newline count plus one, the line that holds "<extra/>".
    const std::string lines = std::to_string(std::count(text.begin(), text.end(), '\n') + 1);
    EXPECT_EQ(r.error->text,
              "failed to create parse input: failed to document: Entity: line " + lines +
                  ": parser error : Extra content at the end of the document");
    EXPECT_EQ(out, "failed to parse XML: " + r.error->text);
}

TEST_F(ValidateTest, IntakeOP192AndIdentificationFailuresLeaveEverythingEmpty) {
    struct Case {
        std::string upload;
        const char* error;
    } cases[] = {
        {"not base64!", "illegal base64 data at input byte 3"},
        {upload("<a/>"), "Message content not identified as valid message type"},
        {upload("\xEF\xBB\xBF" + message("wmo301-valid.xml")), "OP192: BOM not allowed in message"},
        {upload(sorvani_test::headerMessage("xmlns=\"urn:unknown\"")),
         "Message namespace not identified as a known message type"},
    };
    for (const Case& c : cases) {
        // Validate is called on the upload text directly, because the first case is not Base64 at
        // all.
        ValidationResult r = Validate(c.upload);
        ASSERT_TRUE(r.error) << c.error;
        EXPECT_EQ(r.error->text, c.error);
        EXPECT_EQ(r.messageType, "");
        EXPECT_EQ(r.version, "");
    }
}

TEST_F(ValidateTest, ExternalEntityOfAMessageIsNotReadByTheSchemaStep) {
    sorvani_test::TempDir secret;
    writeFile(secret.path() / "bsn.txt", "SECRETVALUE");
    std::string text = message("wmo301-valid.xml");
    // Puts a reference to an external entity, declared in a DOCTYPE before the root, in place of
    // the value 123456782.
    text.replace(text.find("123456782"), 9, "&bsn;");
    text.insert(text.find("<wmo301:Bericht"),
                "<!DOCTYPE wmo301:Bericht [<!ENTITY bsn SYSTEM \"file://" +
                    (secret.path() / "bsn.txt").string() + "\">]>\n");

    // The intake's reader refuses every entity that is not predefined...
    ValidationResult r = validate(text);
    ASSERT_TRUE(r.error);
    EXPECT_NE(r.error->text.find("undefined entity &bsn;"), std::string::npos) << r.error->text;

    // ...and the schema step, given such a message, does not read the file either.
    std::lock_guard lock(engineMutex());
    // Called directly under the engine lock with the raw text, the schema step returns errors, but
    // none of them may hold the file's content.
    auto errors = ValidateSchema(text, (copy_.release() / "XSD/3.0.0/WMO301.xsd").string());
    ASSERT_TRUE(errors.ok()) << errors.error().text;
    ASSERT_FALSE(errors->empty());
    for (const common::Error& e : *errors)
        EXPECT_EQ(e.text.find("SECRETVALUE"), std::string::npos) << e.text;
}

// One report case: the expected joined finding codes, and the expected error text or null.
struct ReportCase {
    const char* label;
    const char* report;
    const char* codes;
    const char* error;  // nullptr: none
};

class ReportReading : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportReading, FindingsOfTheReport) {
    sorvani_test::TempDir dir;
    // A sheet that writes the report as it stands, whatever the message.
    std::string sheet =
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:template match=\"/\">" +
        std::string(GetParam().report) + "</xsl:template></xsl:stylesheet>";
    writeFile(dir.path() / "report.xsl", sheet);
    std::vector<Fout> findings;
    common::Status error;
    {
        std::lock_guard lock(engineMutex());
        // Transform applies the sheet to "<m/>", adds findings read from the report and returns a
        // status. The lock is released when the block ends.
        error = Transform("<m/>", (dir.path() / "report.xsl").string(), findings);
    }
    EXPECT_EQ(codes(findings), GetParam().codes);
    if (GetParam().error == nullptr) {
        EXPECT_FALSE(error) << error->text;
    } else {
        ASSERT_TRUE(error);
        EXPECT_EQ(error->text, GetParam().error);
    }
}

// Findings come from each Fout directly under any Fouten, in document order, and an empty Fout
// gives an empty code. A Fout elsewhere is ignored. A BerichtCode with letters is an error:
// findings read before it stay, and the later B is not added.
INSTANTIATE_TEST_SUITE_P(
    Transform, ReportReading,
    ::testing::Values(
        ReportCase{"two Fouten", "<R><Fouten><Fout><Code>A</Code></Fout></Fouten><Fouten>"
                                 "<Fout><Code>B</Code></Fout><Fout/></Fouten></R>",
                   "A,B,", nullptr},
        ReportCase{"Fout elsewhere is no finding",
                   "<R><Fout><Code>X</Code></Fout><Fouten><x><Fout><Code>Y</Code></Fout></x>"
                   "</Fouten></R>",
                   "", nullptr},
        ReportCase{"no Fout", "<R><Header><BerichtCode>414</BerichtCode></Header></R>", "",
                   nullptr},
        ReportCase{"header code with letters",
                   "<R><Fouten><Fout><Code>A</Code></Fout></Fouten><Header><BerichtCode>41x"
                   "</BerichtCode></Header><Fouten><Fout><Code>B</Code></Fout></Fouten></R>",
                   "A", "invalid integer in element BerichtCode: \"41x\""}));

}  // namespace
}  // namespace xslt
