/*
 * Wraps the POSIX file calls the store needs: making folder chains, writing and reading whole
 * files, listing a folder and checking whether a path exists. Failures come back as common::Error
 * built by fsError: the operation, the path, then strerror's text. Both writers share writeFile,
 * and the makers, writers and reader refuse a path holding a NUL before any system call.
 */
#include "storage/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <fmt/format.h>

namespace storage {
namespace {

common::Error fsError(std::string_view operation, std::string_view path, int error) {
    return common::Error{fmt::format("{} {}: {}", operation, path, std::strerror(error))};
}

// A NUL inside a path would silently cut it short at the system call.
bool holdsNul(const std::string& path) { return path.find('\0') != std::string::npos; }

common::Status makeOneFolder(const std::string& path) {
    // Mode 0755 here, like 0644 for files, is lessened by the process umask.
    if (::mkdir(path.c_str(), 0755) == 0) return std::nullopt;
    const int error = errno;
    struct stat info {};
    // Someone else's folder (or a link to one) at the path is as good as our own.
    if (error == EEXIST && ::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return std::nullopt;
        return fsError("mkdir", path, ENOTDIR);
    }
    return fsError("mkdir", path, error);
}

common::Status writeAll(int fd, const std::string& path, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may take fewer bytes than asked; the loop drops what was written and retries the
        // rest, also after EINTR.
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return fsError("write", path, errno);
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return std::nullopt;
}

common::Status writeFile(const std::string& path, std::string_view bytes, int flags) {
    if (holdsNul(path)) return fsError("open", path, EINVAL);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
    if (fd < 0) return fsError("open", path, errno);
    common::Status status = writeAll(fd, path, bytes);
    // A full disk may only show itself when the file is closed.
    if (::close(fd) != 0 && !status) status = fsError("close", path, errno);
    return status;
}

}  // namespace

common::Status makeFolders(const std::string& path) {
    // An empty path fails as ENOENT; one that already is a folder succeeds without any mkdir.
    if (path.empty()) return fsError("mkdir", path, ENOENT);
    if (holdsNul(path)) return fsError("mkdir", path, EINVAL);
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return std::nullopt;
        return fsError("mkdir", path, ENOTDIR);
    }
    // Each parent in turn, from the top; the last step reports the folder itself.
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        // Doubled slashes are skipped: for "/a//b" the steps make "/a" and then "/a//b" itself.
        if (path[slash - 1] == '/') continue;
        if (auto status = makeOneFolder(path.substr(0, slash))) return status;
    }
    // With a trailing slash the loop has already made the last folder: "/a/b/" makes "/a" and
    // "/a/b".
    if (path.back() == '/') return std::nullopt;
    return makeOneFolder(path);
}

common::Status writeWholeFile(const std::string& path, std::string_view bytes) {
    return writeFile(path, bytes, O_TRUNC);
}

common::Status writeNewFile(const std::string& path, std::string_view bytes) {
    // O_EXCL makes this fail with EEXIST when the file is already there; writeWholeFile truncates
    // it instead.
    return writeFile(path, bytes, O_EXCL);
}

common::Result<std::string> readWholeFile(const std::string& path) {
    if (holdsNul(path)) return fsError("open", path, EINVAL);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fsError("open", path, errno);
    std::string content;
    // Reads in 64 KiB steps until read returns 0; the descriptor is closed on both the error path
    // and the end path.
    char buffer[65536];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return fsError("read", path, error);
        }
        if (n == 0) break;
        content.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return content;
}

common::Result<std::vector<std::string>> listFolder(const std::string& path) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
    if (!dir) return fsError("open", path, errno);
    std::vector<std::string> names;
    while (true) {
        // readdir returns null both at the end and on error, so errno is cleared first to tell
        // them apart.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0) return fsError("readdirent", path, errno);
            break;
        }
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        names.emplace_back(name);
    }
    // Sorted, so callers see names in byte order whatever order the file system returns.
    std::sort(names.begin(), names.end());
    return names;
}

Presence presenceAt(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a link pointing nowhere still counts as Present; other
    // errors such as EACCES give Unknown.
    if (::lstat(path.c_str(), &info) == 0) return Presence::Present;
    // A file where a parent folder belongs settles it too: nothing can be there.
    return errno == ENOENT || errno == ENOTDIR ? Presence::Absent : Presence::Unknown;
}

}  // namespace storage
