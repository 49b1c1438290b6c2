/*
 * Writes timestamped log lines to standard error and raw text to standard output, each through
 * writeAll, which loops until every byte is out.
 */
#include "common/log.h"

#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>

namespace common {
namespace {

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // A partial write advances the view and loops; EINTR retries, and any other error drops
        // the rest silently.
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

}  // namespace

void logLine(std::string_view text) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    // The stamp is 20 bytes; if strftime fails it returns 0 and the line goes out without one.
    size_t len = std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S ", &local);
    std::string line(stamp, len);
    line += text;
    if (line.empty() || line.back() != '\n') line += '\n';
    writeAll(STDERR_FILENO, line);
}

void printOut(std::string_view text) { writeAll(STDOUT_FILENO, text); }

}  // namespace common
