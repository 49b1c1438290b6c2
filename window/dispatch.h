#pragma once
// Page messages from the page to the program: each is decoded and handled on a task of its
// own, and the handler's result becomes the reply by these rules:
//   no payload                -> no reply at all, also when an error comes with it;
//   a payload and no error    -> "<name>.callback" with the payload;
//   a payload and an error    -> "error" with the payload, and the failure is logged.
// A message that does not decode reaches no handler and gets no reply; it is logged.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/result.h"
#include "window/page_message.h"
#include "window/tasks.h"
#include "window/window_handle.h"

namespace window {

struct HandlerResult {
    std::optional<std::string> payload;  // JSON text
    common::Status error;
};

using MessageHandler = std::function<HandlerResult(Window&, const PageMessage&)>;

std::optional<PageMessage> replyFor(const PageMessage& request, const HandlerResult& result);

class Dispatcher {
public:
    // Carries one encoded reply to the page's callback of request `requestId`.
    using ReplySink = std::function<void(uint64_t requestId, std::string reply)>;

    Dispatcher(std::shared_ptr<Window> window, MessageHandler handler, TaskGroup& tasks, ReplySink sink)
        : window_(std::move(window)), handler_(std::move(handler)), tasks_(tasks), sink_(std::move(sink)) {}

    // `requestId` is 0 when the page passed no reply callback.
    void pageMessage(uint64_t requestId, std::string text);

private:
    std::shared_ptr<Window> window_;
    MessageHandler handler_;
    TaskGroup& tasks_;
    ReplySink sink_;
};

}  // namespace window
