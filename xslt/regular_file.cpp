/*
 * Reads a whole file into a string through POSIX calls and refuses anything that fstat does not
 * report as a regular file. Each failure closes the descriptor and returns an error that names the
 * step, the path and the system's message.
 */
#include "xslt/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace xslt {
namespace {

std::string errnoText(int error) { return std::strerror(error); }

}  // namespace

common::Result<std::string> readRegularFile(const std::string& path) {
    // O_NONBLOCK so that opening a pipe never waits for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return common::Error{fmt::format("open {}: {}", path, errnoText(errno))};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // errno is saved before close, which may overwrite it.
        int error = errno;
        ::close(fd);
        return common::Error{fmt::format("stat {}: {}", path, errnoText(error))};
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return common::Error{fmt::format("read {}: not a regular file", path)};
    }
    std::string content;
    // st_size is only a capacity hint: the loop still reads until end of file, so a file that
    // grows or shrinks meanwhile is read as it is.
    content.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A read interrupted by a signal is retried.
            if (errno == EINTR) continue;
            int error = errno;
            ::close(fd);
            return common::Error{fmt::format("read {}: {}", path, errnoText(error))};
        }
        // A zero-byte read marks end of file.
        if (n == 0) break;
        content.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return content;
}

}  // namespace xslt

