/*
 * Gives read outcomes a text, and fills whole buffers from a SeekableReader by calling Read
 * repeatedly until the span is full or the source stops.
 */
#include "xlsparser/ole2/io.h"

namespace ole2 {

std::string IoStatus::text() const {
    switch (code) {
        case IoCode::Ok: return {};
        case IoCode::EndOfStream: return "EOF";
        case IoCode::UnexpectedEnd: return "unexpected EOF";
        case IoCode::Failed: return failure;
    }
    return failure;
}

ReadResult readFull(SeekableReader& reader, std::span<uint8_t> p) {
    size_t placed = 0;
    while (placed < p.size()) {
        ReadResult r = reader.Read(p.subspan(placed));
        placed += r.count;
        if (!r.status.ok()) {
            // An end after some but not all bytes, e.g. 3 of 8, becomes UnexpectedEnd; an end
            // reported together with the last byte counts as success.
            if (placed < p.size() && placed > 0 && r.status.code == IoCode::EndOfStream) {
                return {placed, IoStatus::unexpectedEnd()};
            }
            if (placed == p.size()) return {placed, {}};
            return {placed, r.status};
        }
        // A zero-byte read without an error is taken as the source's end, so the loop cannot spin
        // forever.
        if (r.count == 0) return {placed, placed > 0 ? IoStatus::unexpectedEnd() : IoStatus::endOfStream()};
    }
    return {placed, {}};
}

}  // namespace ole2
