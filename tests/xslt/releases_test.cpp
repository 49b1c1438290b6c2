/*
 * Checks GetReleases against a program tree whose bin folder must hold a folder for each of four
 * standards. The returned status is empty on success and otherwise names the first folder that
 * cannot be opened; ijw is tried first and iwlz before ipgb. Each fixture test points the root at
 * a fresh temporary folder and resets it afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures.h"
#include "xslt/engine.h"
#include "xslt/xsd_to_json.h"

namespace {

class GetReleasesTest : public testing::Test {
protected:
    void SetUp() override { xslt::SetRootDir(program_.str()); }
    void TearDown() override { xslt::SetRootDir(""); }

    // Creates only empty bin/<standard> folders.
    void makeFolders(std::initializer_list<const char*> standards) {
        for (const char* standard : standards) {
            std::filesystem::create_directories(program_.path() / "bin" / standard);
        }
    }

    sorvani_test::TempDir program_;
};

TEST_F(GetReleasesTest, AllFourStandardsPresent) {
    makeFolders({"ijw", "iwmo", "iwlz", "ipgb"});
    // Only iwmo gets a schema file, and the other empty standard folders still pass.
    sorvani_test::writeFile(program_.path() / "bin/iwmo/3.0/XSD/1.0/WMO301.xsd", "<a/>");
    EXPECT_FALSE(xslt::GetReleases());
}

TEST_F(GetReleasesTest, FirstMissingStandardInOrderIsTheError) {
    makeFolders({"ijw", "iwmo"});  // neither iwlz nor ipgb: iwlz comes first
    common::Status status = xslt::GetReleases();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text, "open " + program_.str() + "/bin/iwlz: No such file or directory");
}

TEST_F(GetReleasesTest, FreshTreeFailsOnFirstStandard) {
    common::Status status = xslt::GetReleases();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text, "open " + program_.str() + "/bin/ijw: No such file or directory");
}

TEST_F(GetReleasesTest, FileInPlaceOfFolder) {
    makeFolders({"ijw", "iwlz", "ipgb"});
    // A plain file where the iwmo folder belongs gives "Not a directory" instead of a missing-file
    // error.
    sorvani_test::writeFile(program_.path() / "bin/iwmo", "not a folder");
    common::Status status = xslt::GetReleases();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text, "open " + program_.str() + "/bin/iwmo: Not a directory");
}

TEST(GetReleasesFixture, ProgramFixtureHoldsAllStandards) {
    xslt::SetRootDir(sorvani_test::programDir());
    EXPECT_FALSE(xslt::GetReleases());
    xslt::SetRootDir("");
}

}  // namespace
