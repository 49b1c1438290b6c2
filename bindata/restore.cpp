/*
 * Writes embedded files back to disk under a folder. RestoreAsset creates any missing parent
 * folders, writes the bytes with the recorded permission bits, and sets both the access and
 * modification times to the recorded time. RestoreAssets walks the folder tree recursively and
 * restores each file it reaches.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "bindata/bindata.h"
#include "common/path.h"

namespace bindata {
namespace {

// The file system's error in the form "op path: cause", cause in lower case as the system
// message reads mid-sentence.
common::Error fsError(std::string_view op, std::string_view path, int code) {
    std::string cause = std::strerror(code);
    // Only the first letter is lowered; an empty message is left as it is.
    if (!cause.empty()) cause[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(cause[0])));
    std::string text(op);
    text += ' ';
    text += path;
    text += ": ";
    text += cause;
    return common::Error{std::move(text)};
}

common::Status makeFolders(const std::string& path, mode_t mode) {
    struct stat st {};
    // An existing folder counts as success. An existing non-folder fails with ENOTDIR.
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return std::nullopt;
        return fsError("mkdir", path, ENOTDIR);
    }
    const std::string parent = common::dirName(path);
    // The recursion stops at ".", at "/", or when dirName returns the path unchanged, so folders
    // are created from the outermost missing one inward.
    if (parent != path && parent != "." && parent != "/") {
        if (auto failed = makeFolders(parent, mode)) return failed;
    }
    if (::mkdir(path.c_str(), mode) != 0) {
        const int code = errno;
        // Someone else may have made it in between; that is no failure.
        if (code == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return std::nullopt;
        return fsError("mkdir", path, code);
    }
    return std::nullopt;
}

common::Status writeWhole(const std::string& path, std::string_view bytes, mode_t mode) {
    // O_TRUNC makes a shorter file fully replace a longer existing one. mode applies only when the
    // file is created, and the umask still applies to it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return fsError("open", path, errno);
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            // A write interrupted by a signal is retried. Partial writes are handled by dropping
            // the bytes already written and looping.
            if (errno == EINTR) continue;
            const int code = errno;
            ::close(fd);
            return fsError("write", path, code);
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    // A failing close is reported as a failure too.
    if (::close(fd) != 0) return fsError("close", path, errno);
    return std::nullopt;
}

common::Status setTimes(const std::string& path, int64_t seconds) {
    struct timespec times[2] = {};
    // times[0] is the access time and times[1] the modification time, both with zero nanoseconds.
    // Flags 0 follow a symbolic link.
    times[0].tv_sec = static_cast<time_t>(seconds);
    times[1].tv_sec = static_cast<time_t>(seconds);
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) return fsError("chtimes", path, errno);
    return std::nullopt;
}

}  // namespace

common::Status RestoreAsset(std::string_view dir, std::string_view name) {
    // Asset and AssetInfo each run the accessor, so the blob is inflated twice.
    auto bytes = Asset(name);
    if (!bytes) return bytes.error();
    auto info = AssetInfo(name);
    if (!info) return info.error();

    // The folder part of the path as the table knows it, so that a name written with
    // backslashes restores into the same folder as with slashes.
    std::string canonical(name);
    for (char& c : canonical) {
        if (c == '\\') c = '/';
    }
    if (auto failed = makeFolders(_filePath(dir, common::dirName(canonical)), 0755)) return failed;
    const std::string target = _filePath(dir, name);
    // Only the permission bits of the recorded mode are passed on.
    if (auto failed = writeWhole(target, *bytes, static_cast<mode_t>(info->Mode() & 07777))) return failed;
    return setTimes(target, info->modTime);
}

common::Status RestoreAssets(std::string_view dir, std::string_view name) {
    auto children = AssetDir(name);
    // Any AssetDir error, not-found included, is taken to mean that name is a file. A name that is
    // neither a file nor a folder therefore ends in RestoreAsset's not-found error.
    if (!children) return RestoreAsset(dir, name);
    for (const std::string& child : *children) {
        // The first failing child stops the walk; files restored before it stay on disk.
        if (auto failed = RestoreAssets(dir, common::joinPath({name, child}))) return failed;
    }
    return std::nullopt;
}

}  // namespace bindata
