#pragma once
// The page message: {"name": text, "payload": any JSON value, left out when there is none}.
// On this side the payload stays undecoded JSON text; its receiver decodes it.

#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace window {

struct PageMessage {
    std::string name;
    std::optional<std::string> payload;  // JSON text; none when the message carries no payload
};

// A message whose payload is the JSON form of a text.
PageMessage textMessage(std::string name, std::string_view text);

// A JSON object with a text "name" (absent reads as the empty name) and any "payload".
common::Result<PageMessage> decodePageMessage(std::string_view json);
std::string encodePageMessage(const PageMessage& message);

// Decodes a payload that must be one JSON text; null reads as the empty text.
common::Result<std::string> decodeTextPayload(const std::optional<std::string>& payload);

}  // namespace window
