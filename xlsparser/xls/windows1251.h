#pragma once
// The Windows-1251 (Cyrillic) code page, in which every BIFF5 text is read.

#include <cstdint>
#include <span>
#include <string>

namespace xls {

// Bytes to UTF-8; the one byte the code page leaves undefined (0x98) becomes U+FFFD.
std::string decodeWindows1251(std::span<const uint8_t> bytes);

}  // namespace xls
