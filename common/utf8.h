#pragma once
// UTF-8 as the standard defines it: no overlong forms, no surrogates, nothing above U+10FFFF.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace common {

// Length of the valid UTF-8 sequence that starts at text[pos], or 0 when none starts there.
size_t utf8SequenceLength(std::string_view text, size_t pos);

// The code point of the valid sequence at text[pos] (call only where the length is not 0).
uint32_t utf8CodePoint(std::string_view text, size_t pos, size_t length);

bool isValidUtf8(std::string_view text);

// The offset of the first byte at or after `pos` that is not ASCII; the size when none is.
// Messages are ASCII almost throughout, so scans that only care about the other bytes skip
// the ASCII runs eight bytes at a time.
size_t asciiRunEnd(std::string_view text, size_t pos);

// Appends the UTF-8 form of a code point (callers pass valid scalar values).
void appendUtf8(std::string& out, uint32_t codePoint);

}  // namespace common
