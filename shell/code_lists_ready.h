#pragma once
// Opened once the start-up task has loaded the code lists. A validation before that would
// find no code list and report every constraint as failed, so validations wait for it; the
// store's time-outs bound how long the task takes to get there.

#include <condition_variable>
#include <mutex>

namespace shell {

class CodeListsReady {
public:
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

}  // namespace shell
