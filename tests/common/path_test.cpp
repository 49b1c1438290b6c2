/*
 * Checks the lexical path helpers of common/path.h, which never touch the file system.
 */
#include "common/path.h"

#include <gtest/gtest.h>

namespace {

// An empty path becomes ".", and ".." above the root is dropped. Leading ".." in a relative path
// is kept.
TEST(CleanPath, IsLexical) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "."},          {".", "."},         {"/", "/"},
        {"a//b", "a/b"},    {"a/./b/", "a/b"},  {"a/b/../c", "a/c"},
        {"/../a", "/a"},    {"../a", "../a"},   {"a/../../b", "../b"},
        {"/x/bin/iwmo/2.3/XSD/../XSLT", "/x/bin/iwmo/2.3/XSLT"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(common::cleanPath(in), out) << in;
}

// Empty parts are skipped, so a leading "" does not make the path absolute. All-empty input gives
// "", and the joined result is cleaned, so "/a/../.." ends at "/".
TEST(JoinPath, DropsEmptySegmentsAndCleans) {
    EXPECT_EQ(common::joinPath({"", "bin", "iwmo", "", "a.xsd"}), "bin/iwmo/a.xsd");
    EXPECT_EQ(common::joinPath({"/root", "bin", "declaratie/lib/WMO303val.xslt"}),
              "/root/bin/declaratie/lib/WMO303val.xslt");
    EXPECT_EQ(common::joinPath({"", ""}), "");
    EXPECT_EQ(common::joinPath({"/a", "../.."}), "/");
}

// The folder part is cleaned, and a name without a slash gives ".".
TEST(DirName, TakesTheFolderPart) {
    EXPECT_EQ(common::dirName("/usr/bin/sorvani"), "/usr/bin");
    EXPECT_EQ(common::dirName("sorvani"), ".");
    EXPECT_EQ(common::dirName("/sorvani"), "/");
    EXPECT_EQ(common::dirName("./a//b"), "a");
}

}  // namespace
