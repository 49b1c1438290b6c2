#pragma once
// UUIDs as the release service writes them: read from any of the four usual text forms,
// written in the canonical lower-case form.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"

namespace storage {

struct Uuid {
    std::array<uint8_t, 16> bytes{};
    bool operator==(const Uuid&) const = default;
};

// Accepts xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx, the same in braces, behind "urn:uuid:"
// (prefix in any case), and 32 bare hexadecimal digits; digits in either case.
common::Result<Uuid> parseUuid(std::string_view text);

// xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx in lower case.
std::string formatUuid(const Uuid& id);

}  // namespace storage
