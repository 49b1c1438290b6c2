/*
 * Compresses one file's bytes into a single gzip stream. It makes one deflate pass with Z_FINISH
 * and collects the output in 64 KiB chunks until zlib reports the end of the stream.
 */
#include "bindata/generator/gzip_blob.h"

#include <zlib.h>

#include <limits>

namespace bindata {

common::Result<std::string> gzipBlob(std::string_view bytes) {
    // avail_in is a uInt, so a larger input could not be handed to zlib in one piece.
    if (bytes.size() > std::numeric_limits<uInt>::max()) return common::Error{"file too large to embed"};
    z_stream stream{};
    // 16 + MAX_WBITS: a gzip wrapper around the deflate stream.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        return common::Error{"gzip: cannot start the compressor"};
    }
    gz_header header{};
    header.time = 0;
    header.os = 255;  // zlib writes 3 (Unix) unless told otherwise
    deflateSetHeader(&stream, &header);

    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    char chunk[64 * 1024];
    int code = Z_OK;
    // With Z_FINISH, deflate returns Z_OK while it still has output to give and Z_STREAM_END once
    // it is done. Any other code also ends the loop and is reported below as a failure.
    while (code == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        code = deflate(&stream, Z_FINISH);
        out.append(chunk, sizeof chunk - stream.avail_out);
    }
    deflateEnd(&stream);
    if (code != Z_STREAM_END) return common::Error{"gzip: compression failed"};
    return out;
}

}  // namespace bindata
