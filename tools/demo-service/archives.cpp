/*
 * Builds ZIP archives in memory with libzip and loads the fixture release folders and code-list
 * files that the demo service hands out. folderEntries and readCodeListFiles read files from disk.
 * readFixtureReleases turns each release folder into entries plus a ready-made zip through
 * makeZip. makeZip passes every archive it returns through declareSizes, which depends on the
 * exact layout libzip wrote: no archive comment and no ZIP64 records. makeDamagedZip builds on
 * makeZip and then corrupts one stored entry in the finished bytes.
 */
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

// Streams the whole file into a string in binary mode; an empty file gives an empty string, and a
// file that cannot be opened gives an error naming the path.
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

// ZIP fields are little-endian, so the bytes 0x34 0x12 read with width 2 give 0x1234; the caller
// must keep at + width inside the string.
uint32_t readLittle(const std::string& zip, size_t at, size_t width) {
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(zip[at + i])) << (8 * i);
    return value;
}

void writeLittle32(std::string& zip, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) zip[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// Sets the unpacked size that the central directory and the local header of each named entry
// claim. The archive is one that makeZip wrote: no comment, no ZIP64 records.
common::Status declareSizes(std::string& zip, const std::vector<ZipEntry>& entries) {
    // Without a comment, the end-of-central-directory record is exactly 22 bytes long, so it
    // starts at size minus 22.
    constexpr size_t kEndRecord = 22;
    if (zip.size() < kEndRecord || readLittle(zip, zip.size() - kEndRecord, 4) != 0x06054b50)
        return common::Error{"no end record to patch"};
    // Offset 10 of the end record holds the total entry count, and offset 16 holds where the
    // central directory starts.
    const size_t count = readLittle(zip, zip.size() - kEndRecord + 10, 2);
    size_t at = readLittle(zip, zip.size() - kEndRecord + 16, 4);
    for (size_t i = 0; i < count; ++i) {
        if (at + 46 > zip.size() || readLittle(zip, at, 4) != 0x02014b50)
            return common::Error{"central directory not as expected"};
        const size_t nameLength = readLittle(zip, at + 28, 2);
        const std::string name = zip.substr(at + 46, nameLength);
        // Offset 42 of a central header gives the start of the entry's local header. The unpacked
        // size is at offset 24 in the central header and at offset 22 in the local one, so both
        // copies are rewritten to agree.
        const size_t local = readLittle(zip, at + 42, 4);
        for (const ZipEntry& entry : entries) {
            // Entries without declaredSize keep the size libzip wrote; if two entries share a
            // name, both patches apply and the later one in the list wins.
            if (entry.name != name || !entry.declaredSize) continue;
            writeLittle32(zip, at + 24, *entry.declaredSize);
            writeLittle32(zip, local + 22, *entry.declaredSize);
        }
        // Each central header is 46 fixed bytes, followed by a name, an extra field and a comment
        // whose lengths sit at offsets 28, 30 and 32.
        at += 46 + nameLength + readLittle(zip, at + 30, 2) + readLittle(zip, at + 32, 2);
    }
    return std::nullopt;
}

}  // namespace

common::Result<std::string> makeZip(const std::vector<ZipEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    // An empty, growable buffer source serves as the archive's target, so the zip never touches
    // disk.
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (target == nullptr) return zipFailure("cannot make a zip", &error);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        zip_source_free(target);
        return zipFailure("cannot make a zip", &error);
    }
    // The extra reference keeps zip_close from freeing the target, so its bytes can still be read
    // back afterwards; every return path below then frees it explicitly.
    zip_source_keep(target);
    for (const ZipEntry& entry : entries) {
        // The last argument 0 tells libzip not to free the entry's bytes, which belong to
        // `entries`.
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
    // If the target cannot be reopened for reading, bytes stays empty and declareSizes then fails
    // with its no-end-record error.
    std::string bytes;
    if (zip_source_open(target) == 0) {
        std::array<char, 65536> buffer;
        zip_int64_t n;
        while ((n = zip_source_read(target, buffer.data(), buffer.size())) > 0)
            bytes.append(buffer.data(), static_cast<size_t>(n));
        zip_source_close(target);
    }
    zip_source_free(target);
    if (auto patchFailure = declareSizes(bytes, entries)) return *patchFailure;
    return bytes;
}

// Errors are handled through error codes rather than exceptions. A listing error stops the walk
// and is returned, while an unreadable file fails at once. Names use forward slashes, so
// folder/XSD/a.xsd becomes XSD/a.xsd.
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
        // Versions sort as plain strings, so 3.10 comes before 3.9.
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
    // An empty folder name also yields no files rather than an error; only the top level is read,
    // so subfolders are skipped.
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
    // Because the entry is stored, its text appears verbatim in the archive. Flipping bit 0x20 of
    // its sixth byte turns the 'd' of "data" into 'D' after the CRC was computed, so the checksum
    // in the headers no longer matches.
    const size_t at = zip->find(entries[victim].bytes);
    if (at == std::string::npos) return common::Error{"cannot find the entry to damage"};
    (*zip)[at + 5] = static_cast<char>((*zip)[at + 5] ^ 0x20);
    return zip;
}

}  // namespace demo
