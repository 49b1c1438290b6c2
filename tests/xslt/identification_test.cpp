/*
 * Checks how getMessageDetails picks the standard, release and message type from the namespace
 * values among a Bericht's root attributes, and how the path helpers build rule sheet and schema
 * locations under a root folder. Each parameterized case fills the Bericht's attributes in order
 * and then compares either the details or the single identification error. The path tests point
 * the root somewhere with SetRootDir and reset it to the empty text at the end, so later tests
 * start from the default root.
 */
#include <gtest/gtest.h>

#include <vector>

#include "case_names.h"
#include "fixtures.h"
#include "xslt/engine.h"
#include "xslt/intake.h"

namespace xslt {
namespace {

using sorvani_test::PrintTo;

// One identification case. A null standard means getMessageDetails must fail, and then release and
// type are not looked at.
struct IdentificationCase {
    const char* label;
    std::vector<std::string> values;  // attribute values of the root, in order
    const char* standard;             // nullptr: unidentified
    const char* release;
    const char* type;
};

class Identification : public ::testing::TestWithParam<IdentificationCase> {};

TEST_P(Identification, FromTheRootAttributes) {
    const IdentificationCase& c = GetParam();
    Bericht bericht;
    // Attribute names only need to be distinct ("xmlns:n0", "xmlns:n1", ...). Only the values and
    // their order feed identification.
    for (size_t i = 0; i < c.values.size(); ++i)
        bericht.Attributes.emplace_back("xmlns:n" + std::to_string(i), c.values[i]);
    auto details = getMessageDetails(bericht);
    if (c.standard == nullptr) {
        ASSERT_FALSE(details.ok());
        EXPECT_EQ(details.error().text, "Message namespace not identified as a known message type");
        return;
    }
    ASSERT_TRUE(details.ok()) << details.error().text;
    EXPECT_EQ(details->standard, c.standard);
    EXPECT_EQ(details->underscoredRelease, c.release);
    // The dotted release is derived by replacing the character at index 1, so "2_3" becomes "2.3".
    // This holds only for the single-digit releases used in these cases.
    EXPECT_EQ(details->dottedRelease, std::string(c.release).replace(1, 1, "."));
    EXPECT_EQ(details->messageType, c.type);
}

const char* kBasis = "http://www.kavelo.example/iwmo/2_3/basisschema/schema";
const char* kWmo301 = "http://www.kavelo.example/iwmo/2_3/wmo301/schema";

// When a basis and a message-type namespace both appear, the type wins in either order. A basis
// alone gives "BASISSCHEMA", and with two unknown standards the last value decides. Unrelated
// values and a schema location after the namespace are passed over, and the type comes back
// upper-cased. A two-digit minor release, a repeated release group or a ".." segment leaves the
// message unidentified.
INSTANTIATE_TEST_SUITE_P(
    Namespaces, Identification,
    ::testing::Values(
        IdentificationCase{"plain", {kWmo301}, "iwmo", "2_3", "WMO301"},
        IdentificationCase{"basis first then type", {kBasis, kWmo301}, "iwmo", "2_3", "WMO301"},
        IdentificationCase{"type first then basis", {kWmo301, kBasis}, "iwmo", "2_3", "WMO301"},
        IdentificationCase{"basis only", {kBasis}, "iwmo", "2_3", "BASISSCHEMA"},
        IdentificationCase{"unknown standards take the last",
                           {"http://www.kavelo.example/abc/1_0/x1/schema",
                            "http://www.kavelo.example/xyz/2_0/y2/schema"},
                           "xyz", "2_0", "Y2"},
        IdentificationCase{"schema location in its place",
                           {"urn:other", kBasis,
                            "http://www.kavelo.example/ijw/3_0/jw305/schema JW305.xsd"},
                           "ijw", "3_0", "JW305"},
        IdentificationCase{"two digits after the underscore", {"http://www.kavelo.example/iwmo/2_10/wmo301/schema"},
                           nullptr, nullptr, nullptr},
        IdentificationCase{"greedy groups",
                           {"http://www.kavelo.example/iwmo/2_3/wmo301/schema/4_5/x/schema"},
                           nullptr, nullptr, nullptr},
        IdentificationCase{"dot in the base matches any character",
                           {"http://wwwXkavelo.example/iwlz/2_3/wlz301/schema"}, "iwlz", "2_3",
                           "WLZ301"},
        IdentificationCase{"no namespace", {"urn:nothing"}, nullptr, nullptr, nullptr},
        IdentificationCase{"standard steps out", {"http://www.kavelo.example/../2_3/wmo301/schema"},
                           nullptr, nullptr, nullptr},
        IdentificationCase{"type steps out", {"http://www.kavelo.example/iwmo/2_3/../schema"},
                           nullptr, nullptr, nullptr},
        IdentificationCase{"empty type", {"http://www.kavelo.example/iwmo/2_3//schema"}, "iwmo",
                           "2_3", ""},
        // The simple mapping, one code point for one: e-acute, dz-caron and alpha with psili
        // and ypogegrammeni (U+1F80, not the two letters of the full mapping) are raised;
        // sharp s has no simple mapping and stays.
        IdentificationCase{"type beyond ASCII in upper case",
                           {"http://www.kavelo.example/iwmo/2_3/wmo\xC3\xA9\xC7\x86\xE1\xBE\x80"
                            "\xC3\x9F/schema"},
                           "iwmo", "2_3", "WMO\xC3\x89\xC7\x84\xE1\xBE\x88\xC3\x9F"}));

// The arguments are root, standard, dotted release, underscored release, XSD version, file and
// kind. XSLT paths add the standard without its leading "i" ("iwmo" gives "wmo", "ijw" gives "jw")
// and the underscored release. XSD paths add the version folder. In the last case the result is
// normalized: doubled slashes, "." and "x/.." are dropped.
TEST(Paths, RuleSheetAndSchemaPaths) {
    EXPECT_EQ(createPathToVerificationFile("/p", "iwmo", "2.3", "2_3", "", "all.xsl", "XSLT"),
              "/p/bin/iwmo/2.3/XSLT/wmo/2_3/all.xsl");
    EXPECT_EQ(createPathToVerificationFile("/p", "iwmo", "2.3", "2_3", "1.0", "WMO301.xsd", "XSD"),
              "/p/bin/iwmo/2.3/XSD/1.0/WMO301.xsd");
    EXPECT_EQ(createPathToVerificationFile("/p", "ijw", "3.0", "3_0", "", "declaratie/lib/JW303val.xslt",
                                           "XSLT"),
              "/p/bin/ijw/3.0/XSLT/jw/3_0/declaratie/lib/JW303val.xslt");
    // An empty version puts the schema in the XSD folder; an empty root makes it relative.
    EXPECT_EQ(createPathToVerificationFile("", "iwmo", "2.3", "2_3", "", "WMO301.xsd", "XSD"),
              "bin/iwmo/2.3/XSD/WMO301.xsd");
    EXPECT_EQ(createPathToVerificationFile("/p//q/./", "iwmo", "2.3", "2_3", "", "x/../all.xsl",
                                           "XSLT"),
              "/p/q/bin/iwmo/2.3/XSLT/wmo/2_3/all.xsl");
}

// Names are compared by bytes, not as numbers. Among "2.0", "10.0" and "9", "10.0" comes first
// because '1' sorts before '2' and '9'.
TEST(Paths, XsdVersionFolderIsTheFirstNameInByteOrder) {
    sorvani_test::TempDir dir;
    SetRootDir(dir.str());
    for (const char* name : {"2.0", "10.0", "9"})
        std::filesystem::create_directories(dir.path() / "bin/iwmo/2.3/XSD" / name);
    EXPECT_EQ(getXSDVersion("iwmo", "2.3"), "10.0");

    // A file counts like a folder; an empty folder and a missing one give the empty text.
    sorvani_test::writeFile(dir.path() / "bin/ijw/2.3/XSD/0.readme", "x");
    EXPECT_EQ(getXSDVersion("ijw", "2.3"), "0.readme");
    std::filesystem::create_directories(dir.path() / "bin/iwlz/2.3/XSD");
    EXPECT_EQ(getXSDVersion("iwlz", "2.3"), "");
    EXPECT_EQ(getXSDVersion("ipgb", "9.9"), "");
    // Resetting the root keeps this temporary folder from leaking into later tests.
    SetRootDir("");
}

// Reads the version folders of two releases in the program fixture tree.
TEST(Paths, FixtureReleasesHaveTheirVersionFolders) {
    SetRootDir(sorvani_test::programDir());
    EXPECT_EQ(getXSDVersion("iwmo", "3.0"), "3.0.0");
    EXPECT_EQ(getXSDVersion("ijw", "2.2"), "2.2.1");
    SetRootDir("");
}

// The set uses a transparent comparator, so lookups can be made with string views without building
// a std::string.
TEST(Engine, KnowsTheFourStandards) {
    EXPECT_EQ(messageTypeMap(), (std::set<std::string, std::less<>>{"iwlz", "ipgb", "ijw", "iwmo"}));
}

}  // namespace
}  // namespace xslt
