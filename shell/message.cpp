/*
 * Routes page messages by name to the engine and builds each reply: a JSON payload plus an
 * optional error.
 */
#include "shell/message.h"

#include "common/json_writer.h"
#include "common/log.h"
#include "app/validation_result.h"
#include "window/page_message.h"

namespace shell {
namespace {

// A failure goes back with its text as the payload.
window::HandlerResult failure(const common::Error& error) {
    // The payload is the error text as a JSON string, so the page gets readable text even on
    // failure.
    return window::HandlerResult{common::jsonString(error.text), error};
}

std::string parsedXSDJson(const xslt::ParsedXSD& parsed) {
    common::JsonWriter json;
    // Gives an object with the keys "base" and "target", taken from the parsed Base and Target.
    json.beginObject().key("base").string(parsed.Base).key("target").string(parsed.Target).endObject();
    return json.take();
}

}  // namespace

window::HandlerResult handleMessages(window::Window&, const window::PageMessage& message, const Engine& engine,
                                     CodeListsReady& codeListsReady) {
    if (message.name == "parsexsd") {
        auto file = window::decodeTextPayload(message.payload);
        if (!file) return failure(file.error());
        return window::HandlerResult{parsedXSDJson(engine.ParseXSD(*file)), std::nullopt};
    }
    if (message.name == "validate") {
        auto file = window::decodeTextPayload(message.payload);
        if (!file) return failure(file.error());
        // Blocks this call until the sync task opens the gate; "parsexsd" does not wait.
        codeListsReady.wait();
        const xslt::ValidationResult result = engine.Validate(*file);
        if (result.error) return failure(*result.error);
        common::printOut(result.version + "\n");
        return window::HandlerResult{app::toJson(app::resultFromValidation(result)), std::nullopt};
    }
    // An unknown name gets a default-made result.
    return {};
}

}  // namespace shell
