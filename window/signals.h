#pragma once
// SIGINT, SIGQUIT, SIGTERM and a SIGABRT sent by another process end the window normally:
// the handler only writes to a pipe that the event loop watches. An abort raised inside the
// program (a failed assertion, std::terminate) stays a crash.

#include <QObject>

class QSocketNotifier;

namespace window {

class QuitOnSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; `ok()` tells whether that worked.
    explicit QuitOnSignals(QObject* parent);
    ~QuitOnSignals() override;
    bool ok() const { return notifier_ != nullptr; }

signals:
    void quitRequested();

private:
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace window
