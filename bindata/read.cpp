/*
 * Inflates one embedded gzip blob into its full bytes. zlib failures become errors of the form
 * Read "name": cause, with the name quoted by quote.
 */
#include <zlib.h>

#include <limits>

#include "bindata/bindata.h"

namespace bindata {
namespace {

common::Error readError(std::string_view name, std::string_view cause) {
    std::string text = "Read ";
    text += quote(name);
    text += ": ";
    text += cause;
    return common::Error{std::move(text)};
}

std::string zlibCause(const z_stream& stream, int code) {
    if (stream.msg != nullptr) return std::string("gzip: ") + stream.msg;
    switch (code) {
        case Z_MEM_ERROR: return "gzip: out of memory";
        case Z_BUF_ERROR: return "unexpected EOF";
        default: return "gzip: invalid data";
    }
}

}  // namespace

common::Result<std::string> bindataRead(std::string_view data, std::string_view name) {
    // avail_in is a uInt, so a larger blob could not be handed to zlib in one piece.
    if (data.size() > std::numeric_limits<uInt>::max()) {
        return readError(name, "gzip: blob too large");
    }
    z_stream stream{};
    // 16 + MAX_WBITS: a gzip wrapper and nothing else.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        return readError(name, "gzip: out of memory");
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());

    std::string out;
    char chunk[64 * 1024];
    int code = Z_OK;
    // The loop ends on any code other than Z_OK. Z_STREAM_END means the first gzip member is
    // complete.
    while (code == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        code = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - stream.avail_out);
        if (code == Z_BUF_ERROR && stream.avail_in == 0) break;  // input ended early
    }
    // This is worked out before inflateEnd releases the stream.
    const bool trailing = code == Z_STREAM_END && stream.avail_in != 0;
    // The cause is also read before inflateEnd, because zlibCause looks at the stream's msg field.
    std::string cause = code == Z_STREAM_END ? std::string() : zlibCause(stream, code);
    inflateEnd(&stream);
    if (code != Z_STREAM_END) return readError(name, cause);
    // A complete stream followed by leftover bytes, such as a second gzip member, is rejected.
    if (trailing) return readError(name, "gzip: invalid header");
    return out;
}

}  // namespace bindata
