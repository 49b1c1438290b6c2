/*
 * Holds the page connection behind a Window. attach and detach switch the transport. SendMessage
 * registers an optional callback under a fresh id and hands the encoded message to the transport.
 * answer pairs a page reply with that id and runs the callback on a TaskGroup thread.
 */
#include "window/window_handle.h"

#include <spdlog/spdlog.h>

namespace window {

common::Status Window::SendMessage(const PageMessage& message, ReplyCallback callback) {
    Transport transport;
    uint64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        if (gone_ || !transport_) return common::Error{"the window is gone"};
        transport = transport_;
        if (callback) {
            // Ids start at 1, so 0 keeps meaning that no reply is wanted.
            id = nextId_++;
            callbacks_.emplace(id, std::move(callback));
        }
    }
    // The transport is called outside the lock so that other threads can send or answer meanwhile;
    // on failure the callback just added is removed, and erasing id 0 does nothing.
    if (!transport(id, encodePageMessage(message))) {
        std::lock_guard lock(mutex_);
        callbacks_.erase(id);
        return common::Error{"the window is gone"};
    }
    return std::nullopt;
}

void Window::attach(Transport transport) {
    std::lock_guard lock(mutex_);
    transport_ = std::move(transport);
    gone_ = false;
}

void Window::detach() {
    std::lock_guard lock(mutex_);
    gone_ = true;
    // Clearing the callbacks drops every reply still pending, so a late answer finds no id and is
    // ignored.
    transport_ = nullptr;
    callbacks_.clear();
}

void Window::answer(uint64_t id, std::string messageJson) {
    ReplyCallback callback;
    {
        std::lock_guard lock(mutex_);
        const auto found = callbacks_.find(id);
        if (found == callbacks_.end()) return;  // no callback asked for, or answered before
        callback = std::move(found->second);
        callbacks_.erase(found);
    }
    tasks_.run([callback = std::move(callback), text = std::move(messageJson)] {
        auto message = decodePageMessage(text);
        if (!message) {
            spdlog::error("decoding the page's answer failed: {}", message.error().text);
            return;
        }
        callback(*message);
    });
}

}  // namespace window
