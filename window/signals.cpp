#include "window/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <cerrno>

namespace window {
namespace {

int g_pipe[2] = {-1, -1};  // the self-pipe; written only by the handler

void onSignal(int signal, siginfo_t* info, void*) {
    if (signal == SIGABRT && (info == nullptr || info->si_pid == ::getpid() || info->si_code > 0)) {
        // Raised by the program itself: let it end the process as the crash it is.
        ::signal(SIGABRT, SIG_DFL);
        ::raise(SIGABRT);
        return;
    }
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

QuitOnSignals::QuitOnSignals(QObject* parent) : QObject(parent) {
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction action {};
    action.sa_sigaction = onSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGABRT}) {
        if (::sigaction(signal, &action, nullptr) != 0) return;
    }
    notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char drained[64];
        while (::read(g_pipe[0], drained, sizeof drained) > 0) {
        }
        emit quitRequested();
    });
}

// The handlers stay: a signal while the program winds down must not turn its normal end
// into a death by signal.
QuitOnSignals::~QuitOnSignals() = default;

}  // namespace window
