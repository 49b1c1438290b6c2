/*
 * Tests programFolderFrom, which resolves a start path against a given current folder. It cleans
 * away "." and ".." parts and doubled slashes without following links, and keeps everything up to
 * the last slash. programFolder does the same with the process's real current folder.
 */
#include <gtest/gtest.h>

#include "shell/program_folder.h"

namespace {

TEST(ProgramFolder, IsTheCleanedAbsoluteFolderOfTheStartPath) {
    struct Case {
        const char* startPath;
        const char* folder;
    } cases[] = {
        {"sorvani", "/home/user"},                       // found on the search path
        {"./sorvani", "/home/user"},
        {"bin/sorvani", "/home/user/bin"},
        {"../opt/sorvani/sorvani", "/home/opt/sorvani"},
        {"/opt/sorvani//link-to-sorvani", "/opt/sorvani"},  // the link's folder, not its target's
        {"/opt/./sorvani/../sorvani/sorvani", "/opt/sorvani"},
        {"/sorvani", "/"},
        {"a/b/", "/home/user/a/b"},
    };
    // Each case uses the same current folder, so relative paths such as "../opt/..." resolve
    // against it. "a/b/" gives ".../a/b", because the folder is everything before the final slash.
    for (const Case& c : cases) {
        EXPECT_EQ(shell::programFolderFrom(c.startPath, "/home/user"), c.folder) << c.startPath;
    }
}

TEST(ProgramFolder, UsesTheProcesssCurrentFolder) {
    char buffer[4096];
    ASSERT_NE(::getcwd(buffer, sizeof buffer), nullptr);
    // A bare name has no folder part, so the result is the current folder itself.
    auto folder = shell::programFolder("sorvani");
    ASSERT_TRUE(folder.ok());
    EXPECT_EQ(*folder, buffer);
}

}  // namespace
