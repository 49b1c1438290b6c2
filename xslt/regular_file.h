#pragma once
// Reading a file of the verification-file tree or a schema whole. Anything that is not a
// regular file (a folder, a pipe, a device) is refused without being waited on, so a FIFO put
// under a file's name cannot hold a request.

#include <string>

#include "common/result.h"

namespace xslt {

// The whole content of the regular file at `path`, or an error naming the path.
common::Result<std::string> readRegularFile(const std::string& path);

}  // namespace xslt
