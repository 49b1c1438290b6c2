#include "tools/demo-service/archives.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace demo {
namespace fs = std::filesystem;
namespace {

common::Result<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return common::Error{"cannot read " + path.string()};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

common::Error zipFailure(std::string_view what, zip_error_t* error) {
    return common::Error{std::string(what) + ": " + zip_error_strerror(error)};
}

}  // namespace

common::Result<std::string> makeZip(const std::vector<ZipEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (target == nullptr) return zipFailure("cannot make a zip", &error);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        zip_source_free(target);
        return zipFailure("cannot make a zip", &error);
    }
    zip_source_keep(target);
    for (const ZipEntry& entry : entries) {
        zip_source_t* data = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        zip_int64_t index =
            data == nullptr ? -1 : zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_RAW);
        if (index < 0) {
            zip_source_free(data);
            zip_discard(archive);
            zip_source_free(target);
            return common::Error{"cannot add " + entry.name + " to a zip"};
        }
        const zip_int32_t method =
            entry.bzip2 ? ZIP_CM_BZIP2 : entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0);
        // Fixed times keep the archives the same from run to run.
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), 1767225600, 0);
    }
    if (zip_close(archive) != 0) {
        common::Error out = zipFailure("cannot write a zip", zip_get_error(archive));
        zip_discard(archive);
        zip_source_free(target);
        return out;
    }
    std::string bytes;
    if (zip_source_open(target) == 0) {
        std::array<char, 65536> buffer;
        zip_int64_t n;
        while ((n = zip_source_read(target, buffer.data(), buffer.size())) > 0)
            bytes.append(buffer.data(), static_cast<size_t>(n));
        zip_source_close(target);
    }
    zip_source_free(target);
    return bytes;
}

common::Result<std::vector<ZipEntry>> folderEntries(const std::string& folder) {
    std::vector<ZipEntry> entries;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file()) continue;
        auto bytes = readFile(it->path());
        if (!bytes) return bytes.error();
        entries.push_back({it->path().lexically_relative(folder).generic_string(), *bytes});
    }
    if (error) return common::Error{"cannot list " + folder + ": " + error.message()};
    std::sort(entries.begin(), entries.end(),
              [](const ZipEntry& a, const ZipEntry& b) { return a.name < b.name; });
    return entries;
}

common::Result<std::vector<FixtureRelease>> readFixtureReleases(const std::string& programFolder) {
    std::vector<FixtureRelease> releases;
    for (std::string_view standard : {"iwmo", "ijw", "iwlz", "ipgb"}) {
        const fs::path standardFolder = fs::path(programFolder) / "bin" / standard;
        std::error_code error;
        if (!fs::is_directory(standardFolder, error)) continue;
        std::vector<std::string> versions;
        for (const auto& entry : fs::directory_iterator(standardFolder, error))
            if (entry.is_directory()) versions.push_back(entry.path().filename().string());
        std::sort(versions.begin(), versions.end());
        for (const std::string& version : versions) {
            auto entries = folderEntries((standardFolder / version).string());
            if (!entries) return entries.error();
            auto zip = makeZip(*entries);
            if (!zip) return zip.error();
            releases.push_back({std::string(standard), version, std::move(*entries), std::move(*zip)});
        }
    }
    return releases;
}

common::Result<std::vector<CodeListFile>> readCodeListFiles(const std::string& folder) {
    std::vector<CodeListFile> files;
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error)) return files;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (!entry.is_regular_file()) continue;
        auto bytes = readFile(entry.path());
        if (!bytes) return bytes.error();
        files.push_back({entry.path().filename().string(), std::move(*bytes)});
    }
    std::sort(files.begin(), files.end(),
              [](const CodeListFile& a, const CodeListFile& b) { return a.name < b.name; });
    return files;
}

common::Result<std::string> makeDamagedZip(std::vector<ZipEntry> entries) {
    if (entries.empty()) return common::Error{"no entries to damage"};
    // Stored data stands in the archive as it is, so it can be found and changed.
    const size_t victim = std::min<size_t>(2, entries.size() - 1);
    entries[victim].stored = true;
    entries[victim].bytes = "<!-- data of an entry whose checksum no longer matches -->";
    auto zip = makeZip(entries);
    if (!zip) return zip;
    const size_t at = zip->find(entries[victim].bytes);
    if (at == std::string::npos) return common::Error{"cannot find the entry to damage"};
    (*zip)[at + 5] = static_cast<char>((*zip)[at + 5] ^ 0x20);
    return zip;
}

}  // namespace demo
