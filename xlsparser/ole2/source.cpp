/*
 * Provides the two byte sources that the container reader seeks in and reads from: a file
 * descriptor read through one cached block of kBlockSize bytes, and an owned copy of bytes in
 * memory. A FileSource can only be made through open, which refuses anything but a regular file
 * and records the size once. SeekTo only stores the position. Read then copies from the cached
 * block that covers that position, and loads the aligned block whenever the position leaves it.
 * Both sources answer a read at or past their end with zero bytes and end-of-stream.
 */
#include "xlsparser/ole2/source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ole2 {

namespace {
// Blocks start at multiples of this size, so any position lies in exactly one block.
constexpr size_t kBlockSize = 64 * 1024;

std::string errnoText(int err) { return std::strerror(err); }
}  // namespace

common::Result<std::unique_ptr<FileSource>> FileSource::open(const std::string& path) {
    // Non-blocking, so that a FIFO under the name cannot hold the open; only regular files
    // are read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return common::Error{"open " + path + ": " + errnoText(errno)};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // errno is saved before close, because close may overwrite it.
        int err = errno;
        ::close(fd);
        return common::Error{"stat " + path + ": " + errnoText(err)};
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return common::Error{"read " + path + ": is a directory"};
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return common::Error{"read " + path + ": not a regular file"};
    }
    // The size is taken once, here; Size() and Read's end check use this value even if the file
    // changes later.
    return std::unique_ptr<FileSource>(new FileSource(fd, static_cast<uint64_t>(st.st_size)));
}

FileSource::FileSource(int fd, uint64_t size) : fd_(fd), size_(size), block_(kBlockSize) {}

FileSource::~FileSource() { ::close(fd_); }

IoStatus FileSource::SeekTo(uint64_t position) {
    // The position is not checked here; a position past the end only shows up when the next Read
    // returns end-of-stream.
    position_ = position;
    return {};
}

// pread leaves the descriptor's own offset alone. The loop retries on EINTR and stops at end of
// file, so blockLength_ may be short: a 10,000-byte file gives block 0 a length of 10,000. A
// failed read returns false and leaves the previous block fields unchanged.
bool FileSource::fill(uint64_t blockStart) {
    size_t got = 0;
    while (got < block_.size()) {
        ssize_t n = ::pread(fd_, block_.data() + got, block_.size() - got,
                            static_cast<off_t>(blockStart + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    blockStart_ = blockStart;
    blockLength_ = got;
    blockValid_ = true;
    return true;
}

ReadResult FileSource::Read(std::span<uint8_t> p) {
    size_t placed = 0;
    while (placed < p.size()) {
        // The block is reloaded when none is loaded yet or when the position lies outside the
        // current one.
        if (!blockValid_ || position_ < blockStart_ || position_ >= blockStart_ + blockLength_) {
            if (position_ >= size_) break;
            // Example: position 70,000 gives start 65,536, and the copy then begins 4,464 bytes
            // into the block.
            uint64_t start = position_ - position_ % kBlockSize;
            if (!fill(start)) {
                int err = errno;
                // Once some bytes have been copied, the error is dropped and the copied count is
                // returned as success.
                if (placed > 0) return {placed, {}};
                return {0, {IoCode::Failed, "read: " + errnoText(err)}};
            }
            // The file held fewer bytes than size_ at this point, so the block ends before the
            // position.
            if (position_ >= blockStart_ + blockLength_) break;
        }
        size_t inBlock = static_cast<size_t>(position_ - blockStart_);
        size_t n = std::min(p.size() - placed, blockLength_ - inBlock);
        std::memcpy(p.data() + placed, block_.data() + inBlock, n);
        placed += n;
        position_ += n;
    }
    // An empty request gives Ok with 0; a non-empty one that copied nothing gives end-of-stream.
    if (placed == 0 && !p.empty()) return {0, IoStatus::endOfStream()};
    return {placed, {}};
}

IoStatus MemorySource::SeekTo(uint64_t position) {
    position_ = position;
    return {};
}

ReadResult MemorySource::Read(std::span<uint8_t> p) {
    if (p.empty()) return {0, {}};
    if (position_ >= bytes_.size()) return {0, IoStatus::endOfStream()};
    size_t n = std::min(p.size(), static_cast<size_t>(bytes_.size() - position_));
    std::memcpy(p.data(), bytes_.data() + position_, n);
    position_ += n;
    return {n, {}};
}

}  // namespace ole2
