#pragma once
// A window as the program's code sees it: send it page messages from any thread, each with
// at most one reply callback. The window layer attaches the real page behind it; once the
// window is gone, sending fails.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "common/result.h"
#include "window/page_message.h"
#include "window/tasks.h"

namespace window {

using ReplyCallback = std::function<void(const PageMessage&)>;

class Window {
public:
    // Carries one encoded message to the page; `id` is 0 when no reply is asked for.
    // Returns false when the page can no longer be reached.
    using Transport = std::function<bool(uint64_t id, std::string message)>;

    explicit Window(TaskGroup& tasks) : tasks_(tasks) {}
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    common::Status SendMessage(const PageMessage& message, ReplyCallback callback = nullptr);

    // The window layer's side.
    void attach(Transport transport);
    void detach();
    // The page's answer to message `id`: its reply callback runs on a task of its own.
    void answer(uint64_t id, std::string messageJson);

private:
    TaskGroup& tasks_;
    std::mutex mutex_;
    Transport transport_;
    bool gone_ = false;
    uint64_t nextId_ = 1;
    std::map<uint64_t, ReplyCallback> callbacks_;
};

}  // namespace window
