/*
 * Handles the About menu item: sends the about text to the window with aboutAnswered as the reply
 * handler, and logs any send or decode error with a context prefix.
 */
#include "shell/about.h"

#include <spdlog/spdlog.h>

namespace shell {

void aboutClicked(window::Window* w) {
    if (w == nullptr) return;
    if (auto failed = w->SendMessage(window::textMessage("about", kAboutText), aboutAnswered)) {
        spdlog::error("{}", common::wrap("sending about event failed", *failed).text);
    }
}

void aboutAnswered(const window::PageMessage& answer) {
    auto text = window::decodeTextPayload(answer.payload);
    if (!text) {
        spdlog::error("{}", common::wrap("unmarshaling payload failed", text.error()).text);
        return;
    }
    spdlog::info("About modal has been displayed and payload is {}!", *text);
}

}  // namespace shell
