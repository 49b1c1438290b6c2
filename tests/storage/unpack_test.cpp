// Unpacking release archives and writing code lists into the program folder.

#include <gtest/gtest.h>

#include "common/base64.h"
#include "store_test_support.h"
#include "storage/download.h"
#include "tools/demo-service/archives.h"

namespace storetest {
namespace {

// Builds an archive with `demo::makeZip`. On failure it records a test failure with the error text
// and returns an empty string, so the test goes on and fails at its own checks.
std::string zipOf(const std::vector<demo::ZipEntry>& entries) {
    auto zip = demo::makeZip(entries);
    EXPECT_TRUE(zip) << zip.error().text;
    return zip ? *zip : std::string();
}

// The text logged once for each entry whose first path part is not XSD or XSLT, except a
// root-level constraints.xml.
constexpr std::string_view kRootWarning = "Zip should only contain the folders XSD and XSLT in its root";

using UnpackTest = StoreTest;

// The standard is lower-cased but the version keeps its case ("V3.0" stays "V3.0"). The returned
// path ends in a slash, and the folders are created on disk. Masking with ~0022 clears group and
// other write bits, so the mode check holds under any common umask.
TEST_F(UnpackTest, ReleaseFolderIsNamedByLowerCaseStandardAndVersionAsSent) {
    EXPECT_EQ(storage::createPrefixPath("IWMO", "2.2"), rootText + "bin/iwmo/2.2/");
    EXPECT_EQ(storage::createPrefixPath("iJw", "V3.0"), rootText + "bin/ijw/V3.0/");
    EXPECT_TRUE(fs::is_directory(program / "bin/iwmo/2.2"));
    EXPECT_TRUE(fs::is_directory(program / "bin/ijw/V3.0"));
    EXPECT_EQ(modeOf(program / "bin/iwmo/2.2") & ~0022u, 0755u);
}

// With a plain file at bin, mkdir fails. The failure goes to standard output as three lines, the
// first naming bin with "Not a directory", and the expected path is returned regardless.
TEST_F(UnpackTest, FailedFolderIsPrintedAndThePathReturnedAllTheSame) {
    writeFile(program / "bin", "a file where the folder belongs");
    testing::internal::CaptureStdout();
    EXPECT_EQ(storage::createPrefixPath("IWMO", "2.2"), rootText + "bin/iwmo/2.2/");
    const auto printed = lines(testing::internal::GetCapturedStdout());
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(printed[0], "mkdir " + rootText + "bin: Not a directory");
}

// `extractZip` returns an empty result on success. The "XSD/" folder entry makes no file of its
// own, and nothing is written to standard error. `filesBelow` lists files only, in byte order, so
// uppercase "XSD" and "XSLT" come before "constraints.xml".
TEST_F(UnpackTest, UnpacksTheExpectedLayoutWithoutWarnings) {
    const std::string zip = zipOf({{"constraints.xml", "<constraints/>"},
                                   {"XSD/", ""},
                                   {"XSD/1_0/basisschema.xsd", "<xs:schema/>"},
                                   {"XSLT/wmo/2_2/all.xsl", "<xsl:stylesheet/>"}});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(storage::extractZip(zip, "IWMO", "2.2"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const fs::path release = program / "bin/iwmo/2.2";
    EXPECT_EQ(filesBelow(release), (std::vector<std::string>{"XSD/1_0/basisschema.xsd",
                                                             "XSLT/wmo/2_2/all.xsl", "constraints.xml"}));
    EXPECT_EQ(readFile(release / "XSD/1_0/basisschema.xsd"), "<xs:schema/>");
    EXPECT_EQ(modeOf(release / "constraints.xml") & ~0022u, 0644u);
    EXPECT_EQ(modeOf(release / "XSD/1_0") & ~0022u, 0755u);
}

// Each of the four names draws the warning: "docs" is not an allowed root; "xsd" is the wrong
// case; "sub/constraints.xml" is nested; and "/XSD/rooted.xsd" starts with a slash. All four are
// still written, and the leading slash is dropped, giving "XSD/rooted.xsd".
TEST_F(UnpackTest, EntriesOutsideXsdAndXsltAreWarnedAboutAndStillWritten) {
    const std::string zip = zipOf({{"docs/readme.txt", "lees mij"},
                                   {"xsd/a.xsd", "lower case"},
                                   {"sub/constraints.xml", "nested"},
                                   {"/XSD/rooted.xsd", "leading slash"}});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(storage::extractZip(zip, "IWMO", "2.2"));
    const auto logged = loggedTexts(testing::internal::GetCapturedStderr());
    EXPECT_EQ(countOf(logged, kRootWarning), 4u);
    EXPECT_EQ(filesBelow(program / "bin/iwmo/2.2"),
              (std::vector<std::string>{"XSD/rooted.xsd", "docs/readme.txt", "sub/constraints.xml", "xsd/a.xsd"}));
}

// "../../../escaped.txt" and "XSD/../../2.3/escaped.txt" would leave the release folder, and
// "XSLT/.." is the release folder itself, so all three are skipped. "XSD/../constraints.xml"
// resolves to constraints.xml inside the release folder and is written.
TEST_F(UnpackTest, EntriesThatClimbOutAreSkipped) {
    const std::string zip = zipOf({{"../../../escaped.txt", "out"},
                                   {"XSD/../../2.3/escaped.txt", "sideways"},
                                   {"XSD/../constraints.xml", "stays inside"},
                                   {"XSLT/..", "the release folder itself"},
                                   {"XSLT/ok.xsl", "ok"}});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(storage::extractZip(zip, "IWMO", "2.2"));
    const auto logged = loggedTexts(testing::internal::GetCapturedStderr());
    EXPECT_EQ(countOf(logged, kRootWarning), 1u);  // only the name whose first part is ".."
    // Listing the whole scratch folder, not just the release folder, shows that no skipped entry
    // landed anywhere else.
    EXPECT_EQ(filesBelow(scratch_), (std::vector<std::string>{
                                        "program folder/bin/iwmo/2.2/XSLT/ok.xsl",
                                        "program folder/bin/iwmo/2.2/constraints.xml"}));
}

// In both cases the expected folder holds only the first two entries, with neither the failing
// third entry nor the fourth after it. The error text is the one for that entry's fault.
TEST_F(UnpackTest, UnreadableEntryEndsTheExtractionWithAnError) {
    const std::vector<demo::ZipEntry> entries = {{"constraints.xml", "<constraints/>"},
                                                 {"XSD/1_0/basisschema.xsd", "<xs:schema/>"},
                                                 {"XSLT/wmo/2_2/all.xsl", "third"},
                                                 {"XSLT/wmo/2_2/lib/later.xsl", "fourth"}};
    struct Case {
        const char* what;
        std::string zip;
        const char* error;
    };
    // Only the third entry is marked bzip2, so extraction meets an unsupported compression method
    // there.
    std::vector<demo::ZipEntry> bzip2 = entries;
    bzip2[2].bzip2 = true;
    const Case cases[] = {
        {"checksum", *demo::makeDamagedZip(entries), "CRC error"},
        {"bzip2", zipOf(bzip2), "Compression method not supported"},
    };
    for (const Case& c : cases) {
        // Clearing bin between cases keeps files from the case before out of this case's listing.
        fs::remove_all(program / "bin");
        auto error = storage::extractZip(c.zip, "IWMO", "2.2");
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->text, c.error) << c.what;
        EXPECT_EQ(filesBelow(program / "bin/iwmo/2.2"),
                  (std::vector<std::string>{"XSD/1_0/basisschema.xsd", "constraints.xml"}))
            << c.what;
    }
}

// The fourth argument, 1000, is the byte limit. In the first case the running total is 400 after
// constraints.xml, 800 after a.xsd, and 1200 at b.xsd, so extraction fails at b.xsd. In the second
// case 800 + 200 is exactly 1000, which is allowed. The last three cases fail at a.xsd on a
// claimed size (2000, or 600 + 600), or on 1200 real bytes behind a claimed 10, so real data is
// counted too.
TEST_F(UnpackTest, ArchiveThatUnpacksPastItsLimitEndsAtTheEntryThatPassesIt) {
    const std::string kb(400, 'k');
    struct Case {
        const char* what;
        std::vector<demo::ZipEntry> entries;
        bool fails;
        std::vector<std::string> written;
    };
    const Case cases[] = {
        {"sizes as they are",
         {{"constraints.xml", kb}, {"XSD/", ""}, {"XSD/a.xsd", kb}, {"XSD/b.xsd", kb}, {"XSD/c.xsd", kb}},
         true, {"XSD/a.xsd", "constraints.xml"}},
        {"exactly at the limit", {{"constraints.xml", kb + kb}, {"XSD/a.xsd", std::string(200, 'a')}},
         false, {"XSD/a.xsd", "constraints.xml"}},
        {"a claimed size past the limit", {{"constraints.xml", "x"}, {"XSD/a.xsd", "a", false, false, 2000}},
         true, {"constraints.xml"}},
        {"claimed sizes that add up past it",
         {{"constraints.xml", "x", false, false, 600}, {"XSD/a.xsd", "a", false, false, 600}},
         true, {"constraints.xml"}},
        {"data beyond a claimed size", {{"constraints.xml", "x"}, {"XSD/a.xsd", std::string(1200, 'a'), false, false, 10}},
         true, {"constraints.xml"}},
    };
    for (const Case& c : cases) {
        fs::remove_all(program / "bin");
        auto error = storage::extractZip(zipOf(c.entries), "IWMO", "2.2", 1000);
        if (c.fails) {
            ASSERT_TRUE(error) << c.what;
            EXPECT_EQ(error->text, "archive unpacks to more than 1000 bytes") << c.what;
        } else {
            // GoogleTest builds the streamed message only when the expectation fails, so
            // `error->text` is read only when an error is present.
            EXPECT_FALSE(error) << c.what << ": " << error->text;
        }
        EXPECT_EQ(filesBelow(program / "bin/iwmo/2.2"), c.written) << c.what;
    }
}

// Unreadable bytes give "Not a zip archive" and one logged line, which ends in a space. The
// release folder already exists and stays empty, so the folder is made before the archive is read.
TEST_F(UnpackTest, BytesThatAreNoZipLeaveAnEmptyReleaseFolder) {
    testing::internal::CaptureStderr();
    auto error = storage::extractZip("this is not a zip archive", "IWMO", "2.2");
    const auto logged = loggedTexts(testing::internal::GetCapturedStderr());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, "Not a zip archive");
    EXPECT_EQ(logged, (std::vector<std::string>{"Zip for new release: IWMO 2.2 could not be extracted "}));
    EXPECT_TRUE(fs::is_directory(program / "bin/iwmo/2.2"));
    EXPECT_TRUE(fs::is_empty(program / "bin/iwmo/2.2"));
}

// Each pair has an empty, ".", or ".." part, or a slash in the standard or version. Such a call
// returns no error yet writes nothing; not even bin is created.
TEST_F(UnpackTest, ReleaseWithoutPlainNamesIsIgnored) {
    const std::string zip = zipOf({{"constraints.xml", "x"}});
    const std::pair<const char*, const char*> names[] = {
        {"", "2.2"}, {"..", "2.2"}, {".", "2.2"}, {"iw/mo", "2.2"},
        {"IWMO", ""}, {"IWMO", ".."}, {"IWMO", "2/2"}};
    for (const auto& [standard, version] : names) {
        EXPECT_FALSE(storage::extractZip(zip, standard, version)) << standard << " " << version;
    }
    EXPECT_TRUE(filesBelow(scratch_).empty());
    EXPECT_FALSE(fs::exists(program / "bin"));
}

TEST_F(UnpackTest, WriteFailureOfAnEntryIsAnError) {
    // A folder where the entry's file belongs: the write fails, the rest is still written.
    fs::create_directories(program / "bin/iwmo/2.2/constraints.xml");
    const std::string zip = zipOf({{"constraints.xml", "x"}, {"XSD/a.xsd", "a"}});
    auto error = storage::extractZip(zip, "IWMO", "2.2");
    ASSERT_TRUE(error);
    // The error carries the entry's path followed by the system's reason. a.xsd is written anyway,
    // so unlike an unreadable entry, a write failure does not stop the remaining entries.
    EXPECT_NE(error->text.find("constraints.xml: Is a directory"), std::string::npos) << error->text;
    EXPECT_EQ(readFile(program / "bin/iwmo/2.2/XSD/a.xsd"), "a");
}

// `writeCodeList` writes into bin/codelijsten and replaces an existing file. For a name that is
// empty, ".", "..", or contains a slash, it returns no error but writes nothing, as the scratch
// listing shows.
TEST_F(UnpackTest, CodeListsWithPlainNamesAreWritten) {
    fs::create_directories(program / "bin/codelijsten");
    EXPECT_FALSE(storage::writeCodeList("Code;Omschrijving\n1;Man\n", "a.csv"));
    EXPECT_EQ(readFile(program / "bin/codelijsten/a.csv"), "Code;Omschrijving\n1;Man\n");
    EXPECT_EQ(modeOf(program / "bin/codelijsten/a.csv") & ~0022u, 0644u);
    EXPECT_FALSE(storage::writeCodeList("again", "a.csv"));
    EXPECT_EQ(readFile(program / "bin/codelijsten/a.csv"), "again");
    for (const char* name : {"..", ".", "x/y.csv", "", "../escape.csv"})
        EXPECT_FALSE(storage::writeCodeList("skipped", name)) << name;
    EXPECT_EQ(filesBelow(scratch_), (std::vector<std::string>{"program folder/bin/codelijsten/a.csv"}));
}

// The codelijsten folder is not created on demand. The error reads "open <path>: <reason>".
TEST_F(UnpackTest, CodeListWithoutItsFolderFails) {
    auto error = storage::writeCodeList("x", "a.csv");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, "open " + rootText + "bin/codelijsten/a.csv: No such file or directory");
}

}  // namespace
}  // namespace storetest
