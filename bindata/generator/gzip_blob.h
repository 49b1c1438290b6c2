#pragma once
// One file's bytes as the gzip stream the store keeps: best compression, no file name,
// modification time 0 and operating-system byte 255 ("unknown") in the header, so that the
// blob depends on the bytes alone.

#include <string>
#include <string_view>

#include "common/result.h"

namespace bindata {

common::Result<std::string> gzipBlob(std::string_view bytes);

}  // namespace bindata
