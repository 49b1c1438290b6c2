// Writing the fixture tree to disk with its recorded modes and times.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "bindata/bindata.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder under /tmp, which is removed afterwards with any error ignored.
// The umask is fixed at 022 so that the expected modes are predictable.
class Restore : public ::testing::Test {
protected:
    void SetUp() override {
        // The umask belongs to the whole process, so the old value is kept and put back in
        // TearDown.
        previousUmask_ = ::umask(022);
        char pattern[] = "/tmp/bindata-restore-XXXXXX";
        // mkdtemp rewrites the XXXXXX in the buffer in place, so pattern then holds the created
        // folder's name.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        ::umask(previousUmask_);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // A failed stat is reported with its path but still returns the zeroed struct, so the test
    // goes on.
    static struct stat statOf(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st;
    }

    mode_t previousUmask_ = 0;
    std::string dir_;
};

// Restoring "resources" must write every _bindata entry with its bytes, its times and its mode
// less the umask bits. For example, a recorded 0777 becomes 0755. Created folders get 0755.
TEST_F(Restore, WritesEveryFileWithItsModeAndTimeAndFoldersWith0755) {
    ASSERT_EQ(bindata::RestoreAssets(dir_, "resources"), std::nullopt);
    size_t files = 0;
    for (const auto& [path, accessor] : bindata::_bindata) {
        auto opened = accessor();
        ASSERT_TRUE(opened.ok());
        const std::string target = dir_ + "/" + path;
        const struct stat st = statOf(target);  // before reading, which moves the access time
        EXPECT_EQ(read(target), opened->bytes) << path;
        EXPECT_EQ(st.st_mode & 07777, opened->info.Mode() & ~022u) << path;
        EXPECT_EQ(st.st_mtime, opened->info.modTime) << path;
        EXPECT_EQ(st.st_atime, opened->info.modTime) << path;
        ++files;
    }
    EXPECT_EQ(files, 5u);
    for (const char* folder : {"resources", "resources/app", "resources/app/static", "resources/app/static/js"}) {
        EXPECT_EQ(statOf(dir_ + "/" + folder).st_mode & 07777, 0755u) << folder;
    }
    size_t onDisk = 0;
    // Counts regular files only, so exactly the five assets are written and nothing else.
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) onDisk += entry.is_regular_file() ? 1u : 0u;
    EXPECT_EQ(onDisk, 5u);
}

TEST_F(Restore, OneFilePathRestoresOnlyThatFile) {
    // A backslash path that names one file restores that file alone, with no siblings.
    ASSERT_EQ(bindata::RestoreAssets(dir_, "resources\\app\\static\\js\\index.js"), std::nullopt);
    EXPECT_TRUE(fs::exists(dir_ + "/resources/app/static/js/index.js"));
    EXPECT_FALSE(fs::exists(dir_ + "/resources/app/index.html"));
    EXPECT_FALSE(fs::exists(dir_ + "/resources/icon.png"));
}

// The old file is longer than the asset. Equal content afterwards shows no old tail is left, and
// the 0600 mode set beforehand is kept rather than replaced by the recorded mode.
TEST_F(Restore, AnExistingFileIsOverwrittenAndKeepsItsMode) {
    fs::create_directories(dir_ + "/resources/app");
    const std::string target = dir_ + "/resources/app/tool.sh";
    { std::ofstream(target) << "old content that is longer than the new one\n"; }
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    ASSERT_EQ(bindata::RestoreAsset(dir_, "resources/app/tool.sh"), std::nullopt);
    EXPECT_EQ(read(target), *bindata::Asset("resources/app/tool.sh"));
    EXPECT_EQ(statOf(target).st_mode & 07777, 0600u);
}

// An unknown name gives the same text Asset uses. A plain file where the folder must go stops the
// restore with the file system's message, which includes the blocked path.
TEST_F(Restore, FailuresAreReturnedUnchanged) {
    auto missing = bindata::RestoreAssets(dir_, "resources/nothing");
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->text, "Asset resources/nothing not found");

    // A file where a folder must go stops the walk with the file system's error.
    { std::ofstream(dir_ + "/resources") << "in the way"; }
    auto blocked = bindata::RestoreAssets(dir_, "resources");
    ASSERT_TRUE(blocked.has_value());
    EXPECT_NE(blocked->text.find("not a directory"), std::string::npos) << blocked->text;
    EXPECT_NE(blocked->text.find(dir_ + "/resources"), std::string::npos) << blocked->text;
}

}  // namespace
