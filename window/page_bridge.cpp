/*
 * Connects the page's web-channel calls to the program: calls from the page pass through idFrom to
 * the Dispatcher, and messages from the program arrive through the Window handle and are queued
 * onto the GUI thread. A shared BridgeGate, cleared under its mutex by the destructor, lets the
 * reply sink and the Window callback check from other threads that the bridge still exists before
 * posting to it. Messages for the page wait in held_ until the current document calls
 * handlerRegistered.
 */
#include "window/page_bridge.h"

#include <QMetaObject>

#include <cmath>

namespace window {
namespace {

// Ids travel as JavaScript numbers; anything that is no whole positive number names nothing.
uint64_t idFrom(double id) {
    // 9007199254740992 is 2^53, up to which every whole number is exact in a double; 2.5, -1, 0,
    // NaN and infinity all give 0.
    if (!std::isfinite(id) || id < 1 || id > 9007199254740992.0 || std::floor(id) != id) return 0;
    return static_cast<uint64_t>(id);
}

}  // namespace

PageBridge::PageBridge(std::shared_ptr<Window> window, MessageHandler handler, TaskGroup& tasks, QObject* parent)
    : QObject(parent),
      gate_(std::make_shared<BridgeGate>()),
      window_(std::move(window)),
      dispatcher_(window_, std::move(handler), tasks,
                  [gate = gate_](uint64_t requestId, std::string reply) {
                      // The lock stays held while posting, so the destructor cannot clear the gate
                      // between the null check and invokeMethod.
                      std::lock_guard lock(gate->mutex);
                      if (gate->bridge == nullptr) return;
                      PageBridge* bridge = gate->bridge;
                      QMetaObject::invokeMethod(
                          bridge,
                          [bridge, requestId, text = QString::fromStdString(reply)] {
                              // Runs queued on the bridge's thread, which is where the signal
                              // reaches the page.
                              emit bridge->replyToPage(static_cast<double>(requestId), text);
                          },
                          Qt::QueuedConnection);
                  }) {
    gate_->bridge = this;
    // Returns false once the bridge is gone, and true once the delivery is queued on the GUI
    // thread.
    window_->attach([gate = gate_](uint64_t id, std::string message) {
        std::lock_guard lock(gate->mutex);
        if (gate->bridge == nullptr) return false;
        PageBridge* bridge = gate->bridge;
        QMetaObject::invokeMethod(
            bridge, [bridge, id, text = QString::fromStdString(message)] { bridge->deliver(id, text); },
            Qt::QueuedConnection);
        return true;
    });
}

PageBridge::~PageBridge() {
    // Clearing the gate under the lock waits for any callback that is posting at that moment.
    window_->detach();
    std::lock_guard lock(gate_->mutex);
    gate_->bridge = nullptr;
}

void PageBridge::deliver(uint64_t id, QString message) {
    // Until the page registers, messages are kept in arrival order.
    if (!registered_) {
        held_.emplace_back(id, std::move(message));
        return;
    }
    emit toPage(static_cast<double>(id), message);
}

void PageBridge::pageReloading() { registered_ = false; }

void PageBridge::fromPage(double id, const QString& message) {
    dispatcher_.pageMessage(idFrom(id), message.toStdString());
}

void PageBridge::answer(double id, const QString& message) {
    const uint64_t known = idFrom(id);
    // Ids that are not whole positive numbers are dropped without an answer.
    if (known != 0) window_->answer(known, message.toStdString());
}

void PageBridge::handlerRegistered() {
    // A repeated registration does nothing; the first one sends the held messages in the order
    // they came.
    if (registered_) return;
    registered_ = true;
    while (!held_.empty()) {
        auto [id, message] = std::move(held_.front());
        held_.pop_front();
        emit toPage(static_cast<double>(id), message);
    }
}

}  // namespace window
