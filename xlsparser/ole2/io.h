#pragma once
// Outcome of one read or seek on a byte source or stream: how far it got and why it stopped.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace ole2 {

enum class IoCode : uint8_t {
    Ok,
    EndOfStream,    // nothing was left to read ("EOF")
    UnexpectedEnd,  // the data ended inside a value ("unexpected EOF")
    Failed,         // the underlying source failed; see the text
};

struct IoStatus {
    IoCode code = IoCode::Ok;
    std::string failure;  // only for IoCode::Failed

    bool ok() const { return code == IoCode::Ok; }
    // "EOF", "unexpected EOF" or the source's own failure text.
    std::string text() const;

    static IoStatus endOfStream() { return {IoCode::EndOfStream, {}}; }
    static IoStatus unexpectedEnd() { return {IoCode::UnexpectedEnd, {}}; }
};

struct ReadResult {
    size_t count = 0;  // bytes placed in the buffer
    IoStatus status;
};

struct SeekResult {
    int64_t position = 0;
    IoStatus status;
};

// Anything that can be positioned and read from: a file, a buffer, or a stream of a container.
class SeekableReader {
public:
    virtual ~SeekableReader() = default;
    virtual ReadResult Read(std::span<uint8_t> p) = 0;
    // Absolute positioning.
    virtual IoStatus SeekTo(uint64_t position) = 0;
};

// Reads until the buffer is full or a read stops with an error; returns the bytes placed.
// A source that ends inside the buffer gives EndOfStream when nothing came, UnexpectedEnd
// when some bytes came.
ReadResult readFull(SeekableReader& reader, std::span<uint8_t> p);

}  // namespace ole2
