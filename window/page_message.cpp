/*
 * Converts page messages between their JSON wire form and PageMessage, keeping the payload as raw
 * JSON text. decodePageMessage parses a whole message, encodePageMessage writes the name and
 * payload back without parsing the payload again, and decodeTextPayload is the receiver's step
 * that turns a payload into a plain text.
 */
#include "window/page_message.h"

#include <nlohmann/json.hpp>

#include "common/json_writer.h"

namespace window {

PageMessage textMessage(std::string name, std::string_view text) {
    return PageMessage{std::move(name), common::jsonString(text)};
}

common::Result<PageMessage> decodePageMessage(std::string_view json) {
    // Parsing with exceptions turned off gives a discarded value instead of throwing, so malformed
    // input becomes an Error.
    nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded()) return common::Error{"page message is no JSON"};
    if (!parsed.is_object()) return common::Error{"page message is no JSON object"};
    PageMessage message;
    // A null name is treated like an absent one and leaves the empty name.
    if (const auto name = parsed.find("name"); name != parsed.end() && !name->is_null()) {
        if (!name->is_string()) return common::Error{"page message name is no text"};
        message.name = name->get<std::string>();
    }
    if (const auto payload = parsed.find("payload"); payload != parsed.end()) {
        // The payload is serialized again in compact form; invalid UTF-8 in its strings is
        // replaced instead of making dump throw.
        message.payload = payload->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return message;
}

std::string encodePageMessage(const PageMessage& message) {
    std::string out = "{\"name\":";
    common::appendJsonString(out, message.name);
    if (message.payload) {
        out += ",\"payload\":";
        // Inserted verbatim, so the output is valid JSON only when the payload already is.
        out += *message.payload;
    }
    out += '}';
    return out;
}

common::Result<std::string> decodeTextPayload(const std::optional<std::string>& payload) {
    if (!payload) return common::Error{"unexpected end of JSON input"};
    nlohmann::json parsed = nlohmann::json::parse(*payload, nullptr, false);
    if (parsed.is_discarded()) return common::Error{"payload is no JSON"};
    // A payload holding the JSON text null gives the empty string.
    if (parsed.is_null()) return std::string();
    if (!parsed.is_string()) {
        return common::Error{std::string("payload is a JSON ") + parsed.type_name() + ", not a text"};
    }
    return parsed.get<std::string>();
}

}  // namespace window
