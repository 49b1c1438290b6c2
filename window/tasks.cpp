/*
 * Runs each task on its own detached thread, while a shared counter tracks how many tasks are
 * still running. waitIdle sleeps on a condition variable until that counter is back to zero.
 */
#include "window/tasks.h"

#include <system_error>
#include <thread>

namespace window {

TaskGroup::TaskGroup() : state_(std::make_shared<State>()) {}

bool TaskGroup::run(std::function<void()> task) {
    {
        std::lock_guard lock(state_->mutex);
        // The task is counted before its thread starts, so waitIdle cannot see zero while a task
        // is about to run.
        ++state_->running;
    }
    try {
        std::thread([state = state_, task = std::move(task)] {
            task();
            std::lock_guard lock(state->mutex);
            if (--state->running == 0) state->idle.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        std::lock_guard lock(state_->mutex);
        // A thread that failed to start gives back its count, so waitIdle is not left waiting for
        // it.
        if (--state_->running == 0) state_->idle.notify_all();
        return false;
    }
    return true;
}

void TaskGroup::waitIdle() {
    std::unique_lock lock(state_->mutex);
    state_->idle.wait(lock, [this] { return state_->running == 0; });
}

}  // namespace window
