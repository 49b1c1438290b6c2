/*
 * Keeps the data folder's resources in step with the embedded files. embeddedChecksums walks the
 * embedded tree depth-first through AssetDir and Asset and hashes each file. restoreResources
 * compares that map with the stored checksums.json; when the file is absent or differs, it deletes
 * the folder, restores the assets through RestoreAssets and only then writes the new checksums.
 * The write goes to a temporary file that is renamed over the old one, so the checksums file is
 * written only after a restore has completed.
 */
#include "window/resources_restore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include "common/base64.h"
#include "common/path.h"

namespace window {
namespace {

namespace fs = std::filesystem;

std::string md5Base64(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // MD5 gives 16 bytes; length receives that count and bounds the Base64 input, which yields a
    // 24-character text.
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    return common::encodeBase64(std::string_view(reinterpret_cast<const char*>(digest), length));
}

common::Status collect(const AssetLookups& lookups, const std::string& path, Checksums& out) {
    auto children = lookups.AssetDir(path);
    // A path that AssetDir cannot list is taken as a file; if Asset cannot read it either, that
    // error ends the whole walk.
    if (!children) {
        auto bytes = lookups.Asset(path);
        if (!bytes) return bytes.error();
        out[path] = md5Base64(*bytes);
        return std::nullopt;
    }
    for (const std::string& child : *children) {
        // Paths are joined with '/', e.g. resources/app/index.html, and the first failing child
        // stops the recursion.
        if (auto failed = collect(lookups, path + "/" + child, out)) return failed;
    }
    return std::nullopt;
}

// What "checksums.json" holds: nothing when it is missing, an error when it is not JSON.
common::Result<std::optional<Checksums>> readChecksums(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened counts as missing, which restoreResources treats as a
    // difference.
    if (!in) return std::optional<Checksums>();
    std::ostringstream text;
    text << in.rdbuf();
    nlohmann::json parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (parsed.is_discarded()) return common::Error{"unmarshaling " + file + " failed: it is no JSON"};
    Checksums stored;
    // Valid JSON that is not an object gives an empty map, which differs from any non-empty
    // embedded map and so forces a restore.
    if (!parsed.is_object()) return std::optional<Checksums>(std::move(stored));
    for (const auto& [path, digest] : parsed.items()) {
        // A value of another kind can never match a digest.
        stored[path] = digest.is_string() ? digest.get<std::string>() : std::string("\x01");
    }
    return std::optional<Checksums>(std::move(stored));
}

common::Status writeReplacing(const std::string& file, const std::string& text) {
    const std::string temporary = file + ".tmp";
    // O_TRUNC discards anything left in the temporary file by an earlier write that was cut off.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return common::Error{"writing " + temporary + " failed: " + std::strerror(errno)};
    std::string_view rest = text;
    while (!rest.empty()) {
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        // An interrupted write is retried; a short write only advances rest, so the loop ends once
        // every byte has been written.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            return common::Error{"writing " + temporary + " failed: " + std::strerror(code)};
        }
        rest.remove_prefix(static_cast<size_t>(n));
    }
    // fsync comes before rename so that the renamed file holds the full data, not an empty or
    // partial one, if the system stops right after.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        return common::Error{"writing " + temporary + " failed: " + std::strerror(errno)};
    }
    // rename replaces the target in one step, so a reader sees either the old checksums file or
    // the new one.
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        return common::Error{"renaming " + temporary + " failed: " + std::strerror(errno)};
    }
    return std::nullopt;
}

}  // namespace

std::string dataFolder(std::string_view programFileFolder, const char* appdata, std::string_view appName) {
    // appdata and appName are joined into one folder; otherwise the data lives beside the
    // program's file.
    if (appdata != nullptr && *appdata != '\0') return common::joinPath({appdata, appName});
    return std::string(programFileFolder);
}

common::Result<Checksums> embeddedChecksums(const AssetLookups& lookups) {
    Checksums checksums;
    if (auto failed = collect(lookups, "resources", checksums)) return *failed;
    return checksums;
}

common::Status restoreResources(const std::string& folder, const AssetLookups& lookups) {
    auto embedded = embeddedChecksums(lookups);
    if (!embedded) return common::wrap("computing checksums failed", embedded.error());
    const std::string resources = common::joinPath({folder, "resources"});
    const std::string checksumsFile = resources + "/checksums.json";
    auto stored = readChecksums(checksumsFile);
    if (!stored) return stored.error();
    // Equal maps mean the same paths with the same digests, so nothing is touched; a missing file
    // or any difference falls through.
    if (stored->has_value() && **stored == *embedded) return std::nullopt;

    std::error_code failure;
    // The old tree is removed first so that files no longer embedded do not linger; remove_all on
    // a missing folder reports no error.
    fs::remove_all(resources, failure);
    if (failure) return common::Error{"removing " + resources + " failed: " + failure.message()};
    if (auto failed = lookups.RestoreAssets(folder, "resources")) return common::wrap("restoring resources failed", *failed);

    nlohmann::json json = nlohmann::json::object();
    for (const auto& [path, digest] : *embedded) json[path] = digest;
    // The written object holds the same path-to-digest pairs that embeddedChecksums produced, so
    // the next start compares equal unless the embedded files change.
    return writeReplacing(checksumsFile, json.dump());
}

}  // namespace window
