// Win copies of the rule sheets: which sheets get one, the absolute href values, and that an
// existing copy is never replaced.

#include <gtest/gtest.h>

#include "store_test_support.h"
#include "storage/windhoos.h"

namespace storetest {
namespace {

using WinCopyTest = StoreTest;

// The sheet's folder is `path` without `fileName`, and `imp` is appended to it. Backslashes become
// slashes and every space becomes %20, in the folder part too. For example, "/my docs/XSLT/" +
// "lib/my rules.xsl" gives "/my%20docs/XSLT/lib/my%20rules.xsl". "../" is kept, a leading slash
// yields "//", and an empty import leaves the folder alone.
TEST(ImportPath, PutsTheSheetFolderInFrontAndMendsSlashesAndBlanks) {
    struct Case {
        const char* path;
        const char* fileName;
        const char* imp;
        const char* expected;
    };
    const Case cases[] = {
        {"/p/bin/iwmo/3.0/XSLT/wmo/3_0/all.xsl", "all.xsl", "lib/regels.xsl",
         "/p/bin/iwmo/3.0/XSLT/wmo/3_0/lib/regels.xsl"},
        {"/my docs/XSLT/all.xsl", "all.xsl", "lib\\my rules.xsl", "/my%20docs/XSLT/lib/my%20rules.xsl"},
        {"/p/XSLT/all.xsl", "all.xsl", "../common/x.xsl", "/p/XSLT/../common/x.xsl"},
        {"/p/XSLT/all.xsl", "all.xsl", "/abs.xsl", "/p/XSLT//abs.xsl"},
        {"/p/XSLT/all.xsl", "all.xsl", "", "/p/XSLT/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(storage::createImportPath(c.path, c.fileName, c.imp), c.expected) << c.imp;
}

// Only double-quoted href values on a single line are rewritten: single quotes and a value holding
// a newline stay as they are, and an empty value becomes the bare folder. The prefix is the copied
// sheet's own folder, so WMO303val.xslt gets "…/declaratie/lib/". No copy appears for WMO304,
// which has no source sheet.
TEST_F(WinCopyTest, CopiesEveryHrefValueAsAnAbsolutePath) {
    const fs::path sheets = program / "bin/iwmo/2.2.1/XSLT/wmo/2_2";
    writeFile(sheets / "all.xsl",
              "<xsl:import href=\"lib/a.xsl\"/>\n<xsl:include href=\"lib/a.xsl\"/><x href='single.xsl'/>\n"
              "<a href=\"x\ny\"/><link href=\"\"/>\n");
    writeFile(sheets / "declaratie/lib/WMO303val.xslt", "<xsl:import href=\"../../lib/a.xsl\"/>");
    storage::createPathToVerificationFiles();

    const std::string folder = sheets.string() + "/";
    // Applies the same space-to-%20 rule to the expected folder, since the scratch path contains
    // "program folder".
    const std::string encoded = [&] {
        std::string out;
        for (char c : folder) out += c == ' ' ? std::string("%20") : std::string(1, c);
        return out;
    }();
    EXPECT_EQ(readFile(sheets / "alwin.xsl"),
              "<xsl:import href=\"" + encoded + "lib/a.xsl\"/>\n<xsl:include href=\"" + encoded +
                  "lib/a.xsl\"/><x href='single.xsl'/>\n<a href=\"x\ny\"/><link href=\"" + encoded + "\"/>\n");
    EXPECT_EQ(readFile(sheets / "declaratie/lib/WMO303valwin.xsl"),
              "<xsl:import href=\"" + encoded + "declaratie/lib/../../lib/a.xsl\"/>");
    EXPECT_FALSE(fs::exists(sheets / "declaratie/lib/WMO304valwin.xsl"));
    EXPECT_EQ(modeOf(sheets / "alwin.xsl") & ~0022u, 0644u);
}

// Every release gets alwin.xsl. Pre-transform copies appear only for JW303 and JW304 in ijw/2.2,
// not for WLZ303 in iwlz/2.2 or WMO303 in iwmo/3.0, although all four sheets exist in every
// release.
TEST_F(WinCopyTest, OnlyIwmoAndIjwOfRelease22HavePreTransformCopies) {
    for (const char* release : {"bin/ijw/2.2/XSLT/jw/2_2", "bin/iwlz/2.2/XSLT/wlz/2_2",
                                "bin/iwmo/3.0/XSLT/wmo/3_0"}) {
        writeFile(program / release / "all.xsl", "<i href=\"r.xsl\"/>");
        for (const char* sheet : {"JW303val.xslt", "JW304val.xslt", "WLZ303val.xslt", "WMO303val.xslt"})
            writeFile(program / release / "declaratie/lib" / sheet, "<i href=\"r.xsl\"/>");
    }
    storage::createPathToVerificationFiles();
    std::vector<std::string> copies;
    // Picks the copies out of the sorted listing by the "win.xsl" ending they all share.
    for (const std::string& file : filesBelow(program / "bin"))
        if (file.find("win.xsl") != std::string::npos) copies.push_back(file);
    EXPECT_EQ(copies, (std::vector<std::string>{"ijw/2.2/XSLT/jw/2_2/alwin.xsl",
                                                "ijw/2.2/XSLT/jw/2_2/declaratie/lib/JW303valwin.xsl",
                                                "ijw/2.2/XSLT/jw/2_2/declaratie/lib/JW304valwin.xsl",
                                                "iwlz/2.2/XSLT/wlz/2_2/alwin.xsl",
                                                "iwmo/3.0/XSLT/wmo/3_0/alwin.xsl"}));
}

// An existing alwin.xsl, even an empty one, keeps its content.
TEST_F(WinCopyTest, AnExistingCopyIsNeverReplaced) {
    const fs::path sheets = program / "bin/iwmo/3.0/XSLT/wmo/3_0";
    writeFile(sheets / "all.xsl", "<i href=\"new.xsl\"/>");
    writeFile(sheets / "alwin.xsl", "");
    storage::createPathToVerificationFiles();
    EXPECT_EQ(readFile(sheets / "alwin.xsl"), "");
    // Nor is a dangling link followed to make one.
    fs::remove(sheets / "alwin.xsl");
    // A dangling link in the copy's place is not written through: its target still does not exist
    // afterwards.
    fs::create_symlink(scratch_ / "elsewhere.xsl", sheets / "alwin.xsl");
    storage::createPathToVerificationFiles();
    EXPECT_FALSE(fs::exists(scratch_ / "elsewhere.xsl"));
}

TEST_F(WinCopyTest, ReportsWhatItCannotDoAndGoesOn) {
    // A plain file as a release entry, a release without sheets, a sheet without href values
    // and a release whose copy cannot be written; no folder at all for iwlz and ipgb.
    writeFile(program / "bin/iwmo/stray.txt", "not a release");
    fs::create_directories(program / "bin/iwmo/2.2");
    writeFile(program / "bin/iwmo/3.0/XSLT/wmo/3_0/all.xsl", "<no-imports/>");
    writeFile(program / "bin/ijw/3.0/XSLT/jw/3_0/all.xsl", "<i href=\"r.xsl\"/>");
    // Leaving the sheet folder read and execute only makes writing its alwin.xsl fail. Root
    // ignores these bits, so the "Permission denied" line is expected only for other users.
    fs::permissions(program / "bin/ijw/3.0/XSLT/jw/3_0", fs::perms::owner_read | fs::perms::owner_exec);
    const bool permissionsHold = ::geteuid() != 0;

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    storage::createPathToVerificationFiles();
    const auto logged = loggedTexts(testing::internal::GetCapturedStderr());
    const auto printed = lines(testing::internal::GetCapturedStdout());
    fs::permissions(program / "bin/ijw/3.0/XSLT/jw/3_0", fs::perms::owner_all);

    // Standards with no folder at all are printed to standard output, with two spaces after the
    // colon. They are not logged.
    EXPECT_EQ(printed, (std::vector<std::string>{
                           "Could not read directory:  open " + rootText + "bin/iwlz: No such file or directory",
                           "Could not read directory:  open " + rootText + "bin/ipgb: No such file or directory"}));
    const std::string readFailure = "Could not read in XSLT file, perhaps redownloading releases will work ";
    const std::string writeFailure =
        "Could not write windows verification file with relative imports, perhaps no rights? ";
    // The comparison is exact, so the order matters: iwmo/2.2, iwmo/3.0, then stray.txt. A failed
    // read is followed by "Import could not be found" and a write attempt that fails too. The
    // paths show the release name "stray.txt" turning into the sheet folder "str", as "2.2" turns
    // into "2_2".
    std::vector<std::string> expected = {
        // iwmo/2.2: no sheet; nothing said about its missing pre-transform sheets
        readFailure + rootText + "bin/iwmo/2.2/XSLT/wmo/2_2/all.xsl all.xsl open " + rootText +
            "bin/iwmo/2.2/XSLT/wmo/2_2/all.xsl: No such file or directory",
        "Import could not be found",
        writeFailure + "open " + rootText + "bin/iwmo/2.2/XSLT/wmo/2_2/alwin.xsl: No such file or directory",
        // iwmo/3.0: a sheet without imports is copied as it is
        "Import could not be found",
        // iwmo/stray.txt
        readFailure + rootText + "bin/iwmo/stray.txt/XSLT/wmo/str/all.xsl all.xsl open " + rootText +
            "bin/iwmo/stray.txt/XSLT/wmo/str/all.xsl: Not a directory",
        "Import could not be found",
        writeFailure + "open " + rootText + "bin/iwmo/stray.txt/XSLT/wmo/str/alwin.xsl: Not a directory",
    };
    if (permissionsHold)
        expected.push_back(writeFailure + "open " + rootText +
                           "bin/ijw/3.0/XSLT/jw/3_0/alwin.xsl: Permission denied");
    EXPECT_EQ(logged, expected);
    // The sheet without imports only logged "Import could not be found"; its copy is written
    // unchanged.
    EXPECT_EQ(readFile(program / "bin/iwmo/3.0/XSLT/wmo/3_0/alwin.xsl"), "<no-imports/>");
}

}  // namespace
}  // namespace storetest
