#pragma once
// The page-message handler: "parsexsd" answers with the message's two schemas as JSON,
// "validate" with the result record of a validation; every other name gets no reply.

#include <functional>
#include <string_view>

#include "shell/code_lists_ready.h"
#include "window/dispatch.h"
#include "xslt/validate.h"
#include "xslt/xsd_to_json.h"

namespace shell {

// The engine's two entry points the handler calls.
struct Engine {
    std::function<xslt::ValidationResult(std::string_view)> Validate;
    std::function<xslt::ParsedXSD(std::string_view)> ParseXSD;
};

Engine validationEngine();

// `codeListsReady`: validations wait until the start-up task has loaded the code lists.
window::HandlerResult handleMessages(window::Window& w, const window::PageMessage& message, const Engine& engine,
                                     CodeListsReady& codeListsReady);

}  // namespace shell
