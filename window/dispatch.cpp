/*
 * Runs each page message on a task of the dispatcher's TaskGroup and turns the handler's result
 * into the page's reply. pageMessage captures copies of the window handle, handler and reply sink;
 * the task decodes the text, calls the handler, builds the reply with replyFor and hands the
 * encoded reply to the sink.
 */
#include "window/dispatch.h"

#include <spdlog/spdlog.h>

namespace window {

std::optional<PageMessage> replyFor(const PageMessage& request, const HandlerResult& result) {
    // The payload is checked first, so an error without a payload yields no reply.
    if (!result.payload) return std::nullopt;
    if (result.error) return PageMessage{"error", result.payload};
    return PageMessage{request.name + ".callback", result.payload};
}

void Dispatcher::pageMessage(uint64_t requestId, std::string text) {
    // The task keeps its own copies: it may outlive the dispatcher when the window closes.
    const bool started = tasks_.run([window = window_, handler = handler_, sink = sink_, requestId,
                                     text = std::move(text)] {
        auto message = decodePageMessage(text);
        if (!message) {
            spdlog::error("decoding page message failed: {}", message.error().text);
            return;
        }
        const HandlerResult result = handler(*window, *message);
        const std::optional<PageMessage> reply = replyFor(*message, result);
        if (!reply) return;
        // The failure is logged only once a reply exists, so an error with no payload is not
        // logged here.
        if (result.error) spdlog::error("handling message {} failed: {}", message->name, result.error->text);
        // With requestId 0 the reply is built but not sent.
        if (requestId != 0) sink(requestId, encodePageMessage(*reply));
    });
    // run returns false when no thread could be started, and then the message is dropped after
    // this log line.
    if (!started) spdlog::error("handling page message failed: no thread could be started");
}

}  // namespace window
