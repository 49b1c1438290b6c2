#pragma once
// Shared pieces of the store's tests: a scratch program folder, file helpers, and the demo
// release service started on a free loopback port with a fresh test CA.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "storage/http_client.h"
#include "storage/settings.h"
#include "storage/storage.h"
#include "tools/demo-service/demo_service.h"

namespace storetest {

namespace fs = std::filesystem;

inline const std::string kFixtureProgram = SORVANI_FIXTURES_DIR "/program";
inline const std::string kOwnCodeLists = SORVANI_FIXTURES_DIR "/demo-service/codelijsten";

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void writeFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline unsigned modeOf(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Every file below a folder, as relative paths in name order.
inline std::vector<std::string> filesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The logged lines without their date and time ("2026/01/02 10:11:12 text").
inline std::vector<std::string> loggedTexts(const std::string& stderrText) {
    std::vector<std::string> out;
    for (const std::string& line : lines(stderrText)) out.push_back(line.size() > 20 ? line.substr(20) : line);
    return out;
}

inline size_t countOf(const std::vector<std::string>& texts, std::string_view wanted) {
    return static_cast<size_t>(std::count(texts.begin(), texts.end(), wanted));
}

// A fresh program folder per test; the store's root points into it.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "sorvani-store-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        scratch_ = pattern;
        program = scratch_ / "program folder";  // a blank, as in many real paths
        fs::create_directories(program);
        rootText = program.string() + "/";
        storage::SetRootDir(rootText, "https://127.0.0.1:1/v1");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(program, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(scratch_, ignored);
    }

    fs::path scratch_;
    fs::path program;
    std::string rootText;
};

// StoreTest with the demo release service on a free loopback port, trusted through
// SSL_CERT_FILE, and short time-outs so that a stalled service fails fast.
class ServiceTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        demo::DemoServiceOptions options;
        options.fixtureFolder = kFixtureProgram;
        options.ownCodeListFolder = kOwnCodeLists;
        options.certificateFolder = (scratch_ / "certs").string();
        options.notices = {"Eerste melding", "Second notice <b>&</b>"};
        auto started = demo::DemoService::start(options);
        ASSERT_TRUE(started) << started.error().text;
        service = std::move(*started);
        ::setenv("SSL_CERT_FILE", service->caFile().c_str(), 1);
        storage::SetRootDir(rootText, service->baseAddress());
        storage::setRequestTimeouts({std::chrono::seconds(30), std::chrono::seconds(20)});
    }
    void TearDown() override {
        if (service) service->stop();
        ::unsetenv("SSL_CERT_FILE");
        StoreTest::TearDown();
    }

    std::vector<demo::RecordedRequest> requestsTo(std::string_view path) const {
        std::vector<demo::RecordedRequest> out;
        for (auto& request : service->requests())
            if (request.path == path) out.push_back(request);
        return out;
    }

    std::unique_ptr<demo::DemoService> service;
};

}  // namespace storetest
