// libFuzzer target: any bytes as a release archive, unpacked into a program folder deep
// inside a scratch folder of its own. Afterwards nothing may lie in the scratch folder but
// the program folder's bin/iwmo/2.2 path and what is below the release folder, and only
// folders and plain files at that; the release folder is then emptied for the next input.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "storage/download.h"
#include "storage/storage.h"

namespace {

namespace fs = std::filesystem;

// A limit an input of a few kilobytes can pass, by what it holds or by what it claims.
constexpr uint64_t kFuzzUnpackLimit = uint64_t{1} << 20;

fs::path scratch;
fs::path program;
fs::path release;

void removeScratch() {
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
}

[[noreturn]] void outside(const fs::path& path) {
    std::fprintf(stderr, "written outside the release folder: %s\n", path.c_str());
    std::abort();
}

// Whether `path` is `folder` itself or lies below it, by their lexical forms.
bool within(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

void checkOnlyTheReleaseWasWritten() {
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(scratch, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path& path = it->path();
        const auto status = it->symlink_status();
        if (!fs::is_directory(status) && !fs::is_regular_file(status)) outside(path);
        if (within(path, release)) continue;
        // Above the release folder: only the folders on the way down to it.
        if (!fs::is_directory(status) || !within(release, path)) outside(path);
    }
    if (error) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (fs::temp_directory_path() / "sorvani-unpack-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    scratch = pattern;
    std::atexit(removeScratch);
    // Deep enough that names climbing out with ".." land inside the scratch folder, where
    // the check above sees them.
    program = scratch;
    for (int level = 0; level < 24; ++level) program /= "d";
    program /= "program";
    fs::create_directories(program);
    release = program / "bin" / "iwmo" / "2.2";
    storage::SetRootDir(program.string() + "/", "https://127.0.0.1:1/v1");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view archive(reinterpret_cast<const char*>(data), size);
    (void)storage::extractZip(archive, "IWMO", "2.2", kFuzzUnpackLimit);
    checkOnlyTheReleaseWasWritten();
    std::error_code ignored;
    fs::remove_all(release, ignored);
    return 0;
}
