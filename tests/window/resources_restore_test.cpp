// The data folder's resources against "checksums.json", over the fixture store.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "bindata/bindata.h"
#include "fixtures.h"
#include "window/resources_restore.h"

namespace {

namespace fs = std::filesystem;

// Connects the restore code to the fixture store. One lookup gives a single asset, one gives a
// directory listing, and one writes a named asset tree below a directory.
window::AssetLookups fixtureLookups() {
    return window::AssetLookups{[](std::string_view name) { return bindata::Asset(name); },
                                [](std::string_view name) { return bindata::AssetDir(name); },
                                [](std::string_view dir, std::string_view name) {
                                    return bindata::RestoreAssets(dir, name);
                                }};
}

// A missing file gives an empty string, because the failed stream yields no bytes.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Parent folders are made first, so a test can write into a resources folder that does not exist
// yet.
void writeFile(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Each test gets a fresh temporary data folder, and restore() runs the real restore below it.
class Restore : public ::testing::Test {
protected:
    fs::path resources() const { return data_.path() / "resources"; }
    fs::path checksums() const { return resources() / "checksums.json"; }
    // A file of our own inside resources tells whether the folder was restored anew.
    void plantMarker() { writeFile(resources() / "marker", "kept"); }
    bool restoredAnew() const { return !fs::exists(resources() / "marker"); }

    common::Status restore() { return window::restoreResources(data_.str(), fixtureLookups()); }

    sorvani_test::TempDir data_;
};

// A null or empty APPDATA falls back to the program folder. Otherwise the app name is appended,
// and a trailing slash does not double the separator.
TEST(DataFolder, IsTheProgramFilesFolderUnlessAppDataIsSet) {
    EXPECT_EQ(window::dataFolder("/opt/sorvani", nullptr, "Sorvani"), "/opt/sorvani");
    EXPECT_EQ(window::dataFolder("/opt/sorvani", "", "Sorvani"), "/opt/sorvani");
    EXPECT_EQ(window::dataFolder("/opt/sorvani", "/home/u/.config/", "Sorvani"), "/home/u/.config/Sorvani");
}

// One entry per embedded asset. An MD5 digest is 16 bytes, which Base64 writes as ceil(16/3)*4 =
// 24 characters, ending in "==".
TEST(Checksums, MapEveryEmbeddedPathToTheBase64OfItsMd5) {
    auto sums = window::embeddedChecksums(fixtureLookups());
    ASSERT_TRUE(sums.ok());
    EXPECT_EQ(sums->size(), bindata::_bindata.size());
    EXPECT_EQ(sums->at("resources/app/empty.txt"), "1B2M2Y8AsgTpgAmY7PhCfg==");  // MD5 of nothing
    for (const auto& [path, digest] : *sums) EXPECT_EQ(digest.size(), 24u) << path;
}

// The first run finds no folder. The second finds the files but no checksums file, and must still
// restore, which the vanished marker shows.
TEST_F(Restore, AMissingFolderOrFileIsRestoredAndTheChecksumsWritten) {
    ASSERT_EQ(restore(), std::nullopt);
    EXPECT_EQ(readFile(resources() / "app/index.html"), *bindata::Asset("resources/app/index.html"));
    const auto written = nlohmann::json::parse(readFile(checksums()));
    auto sums = window::embeddedChecksums(fixtureLookups());
    ASSERT_TRUE(sums.ok());
    EXPECT_EQ(written.size(), sums->size());
    for (const auto& [path, digest] : *sums) EXPECT_EQ(written.at(path), digest) << path;

    fs::remove(checksums());
    plantMarker();
    ASSERT_EQ(restore(), std::nullopt);
    EXPECT_TRUE(restoredAnew());
}

// Stored checksums equal to the store's mean no restore, so the marker planted between the runs
// survives.
TEST_F(Restore, MatchingChecksumsLeaveTheFolderAlone) {
    ASSERT_EQ(restore(), std::nullopt);
    plantMarker();
    ASSERT_EQ(restore(), std::nullopt);
    EXPECT_FALSE(restoredAnew());
}

// Each variant differs from the store: a changed digest, an extra path, a missing path, a number
// as digest, or JSON that is no full object of paths. Each must restore and write back exactly the
// good file.
TEST_F(Restore, ChecksumsThatDifferOrHaveAnotherShapeRestoreAnew) {
    ASSERT_EQ(restore(), std::nullopt);
    const std::string good = readFile(checksums());
    auto changedDigest = nlohmann::json::parse(good);
    changedDigest["resources/app/index.html"] = "AAAAAAAAAAAAAAAAAAAAAA==";
    auto extraPath = nlohmann::json::parse(good);
    extraPath["resources/app/gone.js"] = "AAAAAAAAAAAAAAAAAAAAAA==";
    auto missingPath = nlohmann::json::parse(good);
    missingPath.erase("resources/icon.png");
    auto numberDigest = nlohmann::json::parse(good);
    numberDigest["resources/icon.png"] = 5;
    for (const std::string& stored : {changedDigest.dump(), extraPath.dump(), missingPath.dump(), numberDigest.dump(),
                                      std::string("[]"), std::string("null"), std::string("\"text\""),
                                      std::string("{}")}) {
        writeFile(checksums(), stored);
        plantMarker();
        ASSERT_EQ(restore(), std::nullopt) << stored;
        EXPECT_TRUE(restoredAnew()) << stored;
        EXPECT_EQ(readFile(checksums()), good) << stored;
    }
}

// Unparsable JSON differs from a mismatch. The start fails with an error naming the file, and the
// folder stays as it was.
TEST_F(Restore, ChecksumsThatAreNoJsonFailTheStart) {
    writeFile(checksums(), "{\"resources/app/index.html\": \"AAAA");
    plantMarker();
    auto failed = restore();
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->text.rfind("unmarshaling " + checksums().string() + " failed", 0), 0u) << failed->text;
    EXPECT_FALSE(restoredAnew()) << "nothing was touched";
}

// The half-written .tmp file must be neither read nor kept. The deleted page comes back because
// the missing checksums force a restore.
TEST_F(Restore, AWriteCutOffHalfwayDoesNotBlockTheNextStart) {
    // A start that ended while restoring leaves no checksums file, perhaps half a temporary one.
    ASSERT_EQ(restore(), std::nullopt);
    const std::string good = readFile(checksums());
    fs::remove(checksums());
    writeFile(checksums().string() + ".tmp", good.substr(0, good.size() / 2));
    fs::remove(resources() / "app/index.html");
    ASSERT_EQ(restore(), std::nullopt);
    EXPECT_EQ(readFile(checksums()), good);
    EXPECT_TRUE(fs::exists(resources() / "app/index.html"));
    EXPECT_FALSE(fs::exists(checksums().string() + ".tmp"));
}

// The data folder is a regular file, so nothing can be made below it, and no checksums file may
// appear.
TEST_F(Restore, ARestoreThatFailsWritesNoChecksums) {
    // A file where the resources folder's parent must be: the restore cannot make it.
    sorvani_test::TempDir other;
    writeFile(other.path() / "blocked", "a file");
    auto failed = window::restoreResources((other.path() / "blocked").string(), fixtureLookups());
    ASSERT_TRUE(failed.has_value());
    EXPECT_FALSE(fs::exists(other.path() / "blocked/resources/checksums.json"));
}

}  // namespace
