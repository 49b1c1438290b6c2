#pragma once
// The program's side of the page's messaging object: the one object published on the page's
// web channel. Calls from the page arrive on the GUI thread and are handed to tasks at once.

#include <QObject>
#include <QString>

#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include "window/dispatch.h"
#include "window/window_handle.h"

namespace window {

class PageBridge;

// Lets other threads reach the bridge for as long as it lives.
struct BridgeGate {
    std::mutex mutex;
    PageBridge* bridge = nullptr;
};

class PageBridge : public QObject {
    Q_OBJECT
public:
    PageBridge(std::shared_ptr<Window> window, MessageHandler handler, TaskGroup& tasks, QObject* parent);
    ~PageBridge() override;

    // A message from the program to the page, on the GUI thread: held until the page has
    // registered its handler, then delivered in order.
    void deliver(uint64_t id, QString message);
    // The page is about to load a new document, which must register its handler anew.
    void pageReloading();

    Q_INVOKABLE void fromPage(double id, const QString& message);
    Q_INVOKABLE void answer(double id, const QString& message);
    Q_INVOKABLE void handlerRegistered();

signals:
    void toPage(double id, const QString& message);
    void replyToPage(double id, const QString& message);

private:
    std::shared_ptr<BridgeGate> gate_;
    std::shared_ptr<Window> window_;
    Dispatcher dispatcher_;
    bool registered_ = false;
    std::deque<std::pair<uint64_t, QString>> held_;
};

}  // namespace window
