#pragma once
// Every event of the window (a page message, a menu click, a reply to a program message) is
// handled on a thread of its own, so that a slow validation holds up nothing else.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace window {

class TaskGroup {
public:
    TaskGroup();
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    // Starts `task` on a new thread; false (and the task dropped) when no thread could be had.
    bool run(std::function<void()> task);

    // Blocks until every task started so far has ended.
    void waitIdle();

private:
    struct State {
        std::mutex mutex;
        std::condition_variable idle;
        size_t running = 0;
    };
    // Shared with the threads, so that the last one may still touch it after waitIdle returned.
    std::shared_ptr<State> state_;
};

}  // namespace window
