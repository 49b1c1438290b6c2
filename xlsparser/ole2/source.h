#pragma once
// The container's byte source: an open file or a buffer in memory.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "xlsparser/ole2/io.h"

namespace ole2 {

class Source : public SeekableReader {
public:
    // Size in bytes; bounds what the container's header counts may claim.
    virtual uint64_t Size() const = 0;
};

// A file held open for as long as the object lives; reads go through a small block cache so
// that the many short reads of a record walk do not each become a system call.
class FileSource final : public Source {
public:
    static common::Result<std::unique_ptr<FileSource>> open(const std::string& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    ReadResult Read(std::span<uint8_t> p) override;
    IoStatus SeekTo(uint64_t position) override;
    uint64_t Size() const override { return size_; }

private:
    FileSource(int fd, uint64_t size);
    bool fill(uint64_t blockStart);

    int fd_;
    uint64_t size_;
    uint64_t position_ = 0;
    std::vector<uint8_t> block_;
    uint64_t blockStart_ = 0;
    size_t blockLength_ = 0;
    bool blockValid_ = false;
};

// A buffer in memory (tests, fuzzing). Owns a copy of the bytes.
class MemorySource final : public Source {
public:
    explicit MemorySource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    MemorySource(const uint8_t* data, size_t size) : bytes_(data, data + size) {}

    ReadResult Read(std::span<uint8_t> p) override;
    IoStatus SeekTo(uint64_t position) override;
    uint64_t Size() const override { return bytes_.size(); }

private:
    std::vector<uint8_t> bytes_;
    uint64_t position_ = 0;
};

}  // namespace ole2
