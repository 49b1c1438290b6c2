#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding). CR and LF are skipped wherever they
// stand; every other stray byte fails with the offset of the first byte that could not be
// decoded, counted in the input as given.

#include <string>
#include <string_view>

#include "common/result.h"

namespace common {

Result<std::string> decodeBase64(std::string_view input);
std::string encodeBase64(std::string_view bytes);

}  // namespace common
