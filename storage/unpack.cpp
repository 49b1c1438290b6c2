/*
 * Unpacks a release zip held in memory into bin/<standard>/<version>/ under the program folder,
 * using libzip. extractZip makes the folders with createPrefixPath, opens the archive over the
 * buffer, then takes the entries in index order. An entry whose cleaned target leaves the release
 * folder, or is that folder itself, is skipped. Every other entry is read whole through readEntry,
 * under one size budget for the whole archive, and written. A read error ends the extraction at
 * once. A write error is only remembered, and the first one is returned after the loop.
 */
#include "storage/download.h"

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include <fmt/format.h>

#include "common/log.h"
#include "common/path.h"
#include "storage/files.h"
#include "storage/settings.h"

namespace storage {
namespace {

// No rule-sheet file comes near this; a larger entry is a damaged or hostile archive.
constexpr zip_uint64_t kMaxEntryBytes = zip_uint64_t{1} << 30;

// ASCII letters only; other bytes pass through unchanged.
std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Turns a bare libzip error code into its message through a temporary zip_error_t, which is
// finished before returning.
common::Error zipError(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    common::Error out{zip_error_strerror(&error)};
    zip_error_fini(&error);
    return out;
}

common::Error zipError(zip_error_t* error) { return common::Error{zip_error_strerror(error)}; }

struct ArchiveCloser {
    // zip_discard closes without writing anything back, which suits an archive opened read-only.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

common::Result<std::unique_ptr<zip_t, ArchiveCloser>> openArchive(std::string_view data) {
    zip_error_t error;
    zip_error_init(&error);
    // With freep 0 libzip does not free the buffer, so data must stay alive as long as the
    // archive.
    zip_source_t* source = zip_source_buffer_create(data.data(), data.size(), 0, &error);
    if (source == nullptr) {
        common::Error out = zipError(&error);
        zip_error_fini(&error);
        return out;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (archive == nullptr) {
        // The failed open leaves the source owned here, so it is freed; after a successful open
        // the archive owns it.
        zip_source_free(source);
        common::Error out = zipError(&error);
        zip_error_fini(&error);
        return out;
    }
    zip_error_fini(&error);
    return std::unique_ptr<zip_t, ArchiveCloser>(archive);
}

common::Error archiveTooLarge(uint64_t maxUnpackedBytes) {
    return common::Error{fmt::format("archive unpacks to more than {} bytes", maxUnpackedBytes)};
}

// Reads one entry whole. Only stored and deflated entries count as readable: the archive
// format the service promises knows no other method. `budget` is what the archive may still
// unpack to; it shrinks by the larger of the entry's declared and actual size, so that
// neither a size that lies low nor one that lies high gets past it.
common::Result<std::string> readEntry(zip_t* archive, zip_uint64_t index, uint64_t& budget,
                                      uint64_t maxUnpackedBytes) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, ZIP_FL_ENC_RAW, &stat) != 0)
        return zipError(zip_get_error(archive));
    if ((stat.valid & ZIP_STAT_COMP_METHOD) != 0 && stat.comp_method != ZIP_CM_STORE &&
        stat.comp_method != ZIP_CM_DEFLATE)
        return zipError(ZIP_ER_COMPNOTSUPP);
    if ((stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > kMaxEntryBytes)
        return common::Error{fmt::format("entry {} is larger than {} bytes", stat.name, kMaxEntryBytes)};
    // An entry that declares no size counts as 0 up front and is held to the limits only as its
    // bytes arrive.
    const uint64_t declared = (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0;
    if (declared > budget) return archiveTooLarge(maxUnpackedBytes);

    std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen_index(archive, index, 0));
    if (!file) return zipError(zip_get_error(archive));
    std::string bytes;
    char buffer[65536];
    while (true) {
        zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
        if (n < 0) return zipError(zip_file_get_error(file.get()));
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
        // Checked after each chunk, so at most one 64 KiB read beyond a limit is ever held.
        if (bytes.size() > kMaxEntryBytes)
            return common::Error{fmt::format("entry {} is larger than {} bytes", stat.name, kMaxEntryBytes)};
        if (bytes.size() > budget) return archiveTooLarge(maxUnpackedBytes);
    }
    // Declared 10 and read 4000 costs 4000; declared 5000 and read 10 costs 5000.
    budget -= std::max<uint64_t>(declared, bytes.size());
    return bytes;
}

bool liesInside(const std::string& target, const std::string& folder) {
    const std::string cleanTarget = common::cleanPath(target);
    const std::string cleanFolder = common::cleanPath(folder);
    if (cleanTarget == cleanFolder) return true;
    if (cleanFolder == "/") return cleanTarget.front() == '/';
    // A match must also end at a '/', so "/a/bc" is not taken to lie inside "/a/b".
    return cleanTarget.size() > cleanFolder.size() &&
           cleanTarget.compare(0, cleanFolder.size(), cleanFolder) == 0 &&
           cleanTarget[cleanFolder.size()] == '/';
}

// Only warns: the entry is still extracted whatever its top folder.
void warnOutsideRootFolders(std::string_view name) {
    if (name == "constraints.xml") return;
    std::string_view top = name.substr(0, name.find('/'));
    if (top != "XSD" && top != "XSLT")
        common::logLine("Zip should only contain the folders XSD and XSLT in its root");
}

}  // namespace

// Makes bin, bin/<lower-case standard> and the release folder in that order; each failure is
// printed and the next folder is still tried. Root "/p/", standard "IWMO" and version "3.1" give
// "/p/bin/iwmo/3.1/".
std::string createPrefixPath(std::string_view messageType, std::string_view version) {
    const std::string standardFolder = root + "bin/" + lowerCase(messageType);
    const std::string releaseFolder = standardFolder + "/" + std::string(version);
    for (const std::string& folder : {root + "bin", standardFolder, releaseFolder}) {
        if (auto error = makeFolders(folder)) common::printOut(error->text + "\n");
    }
    return releaseFolder + "/";
}

common::Status extractZip(std::string_view data, std::string_view messageType,
                          std::string_view version, uint64_t maxUnpackedBytes) {
    if (!isPlainName(lowerCase(messageType)) || !isPlainName(version)) return std::nullopt;
    const std::string releaseFolder = createPrefixPath(messageType, version);

    auto archive = openArchive(data);
    if (!archive) {
        common::logLine(fmt::format("Zip for new release: {} {} could not be extracted ",
                                    messageType, version));
        return archive.error();
    }
    zip_t* zip = archive->get();

    common::Status firstWriteFailure;
    // One budget for all entries, so many modest entries cannot together exceed maxUnpackedBytes.
    uint64_t budget = maxUnpackedBytes;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        // Names are taken as the bytes stored; guessing a code page would rename entries.
        const char* rawName = zip_get_name(zip, index, ZIP_FL_ENC_RAW);
        // Ends the extraction, leaving the entries already written in place.
        if (rawName == nullptr) return zipError(zip_get_error(zip));
        const std::string name = rawName;

        warnOutsideRootFolders(name);
        // Cleaned, so that "XSD/../a.xml" does not depend on a folder XSD being there.
        const std::string target = common::cleanPath(releaseFolder + name);
        // An entry that would land outside the release folder, such as "../x", is skipped without
        // a message.
        if (!liesInside(target, releaseFolder)) continue;
        // A name that resolves to the release folder itself ("", ".", "XSD/..") holds nothing.
        if (target == common::cleanPath(releaseFolder)) continue;

        auto bytes = readEntry(zip, index, budget, maxUnpackedBytes);
        if (!bytes) return bytes.error();

        // Folders are made from the entry's own name, so a file's folder exists even when the
        // archive lists no entry for that folder.
        const std::string folderPart = common::dirName(name);
        if (folderPart != ".") {
            if (auto error = makeFolders(releaseFolder + folderPart))
                common::logLine("Error creating directory " + error->text);
        }
        // A folder entry is only its folder.
        if (!name.empty() && name.back() == '/') continue;
        // Later failures are not reported; only the first survives to be returned.
        if (auto error = writeWholeFile(target, *bytes); error && !firstWriteFailure)
            firstWriteFailure = error;
    }
    return firstWriteFailure;
}

}  // namespace storage
