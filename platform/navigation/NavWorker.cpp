#include "platform/navigation/NavWorker.h"

namespace isles::nav_detail {

NavWorker::~NavWorker() {
    Finish();
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void NavWorker::Start(Task task, void* context) {
    Finish();
    {
        std::lock_guard lock(mutex_);
        task_ = task;
        context_ = context;
        state_ = State::kQueued;
    }
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    wake_.notify_all();
}

void NavWorker::Finish() {
    std::unique_lock lock(mutex_);
    if (state_ == State::kIdle) return;
    if (state_ == State::kQueued) {
        // Not begun: run it here rather than wait for the thread to be scheduled.
        state_ = State::kRunning;
        lock.unlock();
        task_(context_);
        lock.lock();
    } else {
        wake_.wait(lock, [this] { return state_ == State::kDone; });
    }
    state_ = State::kIdle;
}

void NavWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || state_ == State::kQueued; });
        if (quit_) return;
        state_ = State::kRunning;
        Task task = task_;
        void* context = context_;
        lock.unlock();
        task(context);
        lock.lock();
        state_ = State::kDone;
        wake_.notify_all();
    }
}

}  // namespace isles::nav_detail
