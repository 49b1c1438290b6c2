// Lookups over the fixture tree tests/fixtures/bindata, embedded under "resources".
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "bindata/bindata.h"

namespace {

// SORVANI_FIXTURES_DIR is a string literal, so it joins "/bindata" at compile time. The embedded
// "resources/" prefix maps onto this folder.
const std::string kFixtures = SORVANI_FIXTURES_DIR "/bindata";

// Reads a source file as raw bytes; a missing file gives an empty string.
std::string readSource(const std::string& relative) {
    std::ifstream in(kFixtures + "/" + relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Forward, back and mixed separators all reach the same asset. An empty file is found and gives
// empty bytes, and the tree holds exactly five files.
TEST(Asset, GivesTheBytesOfEveryFileByAnySeparator) {
    for (const char* path : {"resources/app/static/js/index.js", "resources\\app\\static\\js\\index.js",
                             "resources/app\\static/js\\index.js"}) {
        auto bytes = bindata::Asset(path);
        ASSERT_TRUE(bytes.ok()) << path;
        EXPECT_EQ(*bytes, readSource("app/static/js/index.js"));
    }
    auto empty = bindata::Asset("resources/app/empty.txt");
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(*empty, "");
    EXPECT_EQ(bindata::_bindata.size(), 5u);
}

// A folder, a leading slash and an empty path are all not found. The message repeats the path
// exactly as given, backslashes included, so an empty path leaves two spaces.
TEST(Asset, UnknownPathsAreNotFound) {
    struct Case {
        const char* path;
        const char* assetText;
        const char* infoText;
    } cases[] = {
        {"resources/app", "Asset resources/app not found", "AssetInfo resources/app not found"},
        {"resources\\app\\nope.js", "Asset resources\\app\\nope.js not found",
         "AssetInfo resources\\app\\nope.js not found"},
        {"/resources/icon.png", "Asset /resources/icon.png not found", "AssetInfo /resources/icon.png not found"},
        {"", "Asset  not found", "AssetInfo  not found"},
    };
    for (const Case& c : cases) {
        auto bytes = bindata::Asset(c.path);
        ASSERT_FALSE(bytes.ok());
        EXPECT_EQ(bytes.error().text, c.assetText);
        auto info = bindata::AssetInfo(c.path);
        ASSERT_FALSE(info.ok());
        EXPECT_EQ(info.error().text, c.infoText);
    }
}

// Size, the low 12 mode bits and the modification time, at whole seconds, must match stat on the
// source file. The name is always the full embedded path with forward slashes, even when asked
// with backslashes.
TEST(AssetInfo, RecordsTheWholePathSizeModeAndTime) {
    for (const char* relative : {"app/index.html", "app/tool.sh", "icon.png", "app/empty.txt"}) {
        const std::string path = std::string("resources/") + relative;
        auto info = bindata::AssetInfo(path);
        ASSERT_TRUE(info.ok()) << path;
        struct stat st {};
        ASSERT_EQ(::stat((kFixtures + "/" + relative).c_str(), &st), 0);
        EXPECT_EQ(info->Name(), path);
        EXPECT_EQ(info->Size(), st.st_size);
        EXPECT_EQ(info->Mode(), st.st_mode & 07777);
        EXPECT_EQ(info->ModTime(), std::chrono::system_clock::from_time_t(st.st_mtime));
        EXPECT_FALSE(info->IsDir());
        EXPECT_EQ(info->Sys(), nullptr);
    }
    auto backslashed = bindata::AssetInfo("resources\\app\\tool.sh");
    ASSERT_TRUE(backslashed.ok());
    EXPECT_EQ(backslashed->Name(), "resources/app/tool.sh");
}

// An empty path lists the top level, and backslashes are accepted. The order is not fixed, so the
// names are sorted first.
TEST(AssetDir, ListsTheChildrenOfAFolder) {
    struct Case {
        const char* path;
        std::vector<std::string> names;
    } cases[] = {
        {"", {"resources"}},
        {"resources", {"app", "icon.png"}},
        {"resources\\app", {"empty.txt", "index.html", "static", "tool.sh"}},
        {"resources/app/static", {"js"}},
    };
    for (const Case& c : cases) {
        auto names = bindata::AssetDir(c.path);
        ASSERT_TRUE(names.ok()) << c.path;
        EXPECT_EQ(sorted(*names), c.names) << c.path;
    }
}

// A trailing, leading or doubled slash, a file, or an unknown name fails. The error text starts
// with "Asset ", not the function's own name.
TEST(AssetDir, PathsThatLeadNowhereOrToAFileAreNotFound) {
    for (const char* path : {"resources/", "/resources", "resources//app", "resources/icon.png", "nothing",
                             "resources/app/static/js/index.js", "resources\\"}) {
        auto names = bindata::AssetDir(path);
        ASSERT_FALSE(names.ok()) << path;
        EXPECT_EQ(names.error().text, std::string("Asset ") + path + " not found");
    }
}

// _filePath joins dir and name and cleans the result lexically. Backslashes in the name become
// slashes, and "." and ".." are resolved. An empty part leaves the other part alone, and two empty
// parts give "", not ".".
TEST(FilePath, JoinsAndCleans) {
    struct Case {
        const char* dir;
        const char* name;
        const char* path;
    } cases[] = {
        {"/tmp/x", "resources/app/index.html", "/tmp/x/resources/app/index.html"},
        {"/tmp/x/", "resources\\app", "/tmp/x/resources/app"},
        {"/tmp/x", "", "/tmp/x"},
        {"data", "./a//b/../c", "data/a/c"},
        {"", "resources", "resources"},
        {"", "", ""},
        {"/", "a", "/a"},
    };
    for (const Case& c : cases) EXPECT_EQ(bindata::_filePath(c.dir, c.name), c.path) << c.dir << " " << c.name;
}

}  // namespace
