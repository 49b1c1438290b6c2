#pragma once
// UTF-16 code units to UTF-8; an unpaired surrogate becomes U+FFFD.

#include <cstdint>
#include <span>
#include <string>

namespace ole2 {

void appendUtf16(std::string& out, std::span<const uint16_t> units);
std::string utf16ToUtf8(std::span<const uint16_t> units);

}  // namespace ole2
