/*
 * Passes tasks from callers to one background thread through a few slots guarded by mutex_. A slot
 * goes from idle to queued, running and done, and Collect alone makes it idle again. wake_ serves
 * both the thread waiting for work and callers waiting for a task to end, hence notify_all.
 */
#include "platform/navigation/NavWorker.h"

namespace isles::nav_detail {

NavWorker::~NavWorker() {
    {
        std::unique_lock lock(mutex_);
        for (Slot& s : slots_)
            if (s.state != State::kIdle) Collect(lock, s, false);
        // Set under the lock, so the thread cannot miss it between its check and its sleep.
        quit_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

NavWorker::Slot* NavWorker::Find(void* context) {
    for (Slot& s : slots_)
        if (s.state != State::kIdle && s.context == context) return &s;
    return nullptr;
}

// With the lock held: the slot's task has run (here, when `run` and it had not begun) or never
// will, and the slot is free.
void NavWorker::Collect(std::unique_lock<std::mutex>& lock, Slot& slot, bool run) {
    if (slot.state == State::kQueued) {
        if (run) {
            // Not begun: run it here rather than wait for the thread to be scheduled.
            slot.state = State::kRunning;
            // The slot is already marked running, so the thread passes it over while the lock is
            // open.
            lock.unlock();
            slot.task(slot.context);
            lock.lock();
        }
    } else if (slot.state == State::kRunning) {
        // Waiting releases the lock, which the thread needs to mark the slot done.
        wake_.wait(lock, [&slot] { return slot.state == State::kDone; });
    }
    slot = Slot{};
}

void NavWorker::Start(Task task, void* context) {
    {
        std::unique_lock lock(mutex_);
        Slot* free = nullptr;
        while (!free) {
            Slot* oldest = nullptr;
            for (Slot& s : slots_) {
                if (s.state == State::kIdle) free = &s;
                else if (!oldest || s.order < oldest->order) oldest = &s;
            }
            // With orders 5 and 6 taken, 5 is collected, the next pass finds its slot idle and the
            // new task gets 7.
            if (!free) Collect(lock, *oldest, true);
        }
        *free = Slot{task, context, State::kQueued, ++handedOver_};
    }
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    wake_.notify_all();
}

void NavWorker::Finish(void* context) {
    std::unique_lock lock(mutex_);
    if (Slot* s = Find(context)) Collect(lock, *s, true);
}

void NavWorker::Cancel(void* context) {
    std::unique_lock lock(mutex_);
    if (Slot* s = Find(context)) Collect(lock, *s, false);
}

void NavWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        Slot* next = nullptr;
        wake_.wait(lock, [this, &next] {
            next = nullptr;
            for (Slot& s : slots_)
                if (s.state == State::kQueued && (!next || s.order < next->order)) next = &s;
            return quit_ || next;
        });
        if (quit_) return;
        next->state = State::kRunning;
        Task task = next->task;
        void* context = next->context;
        // Lets callers queue or cancel other tasks while this one runs.
        lock.unlock();
        task(context);
        lock.lock();
        next->state = State::kDone;
        wake_.notify_all();
    }
}

}  // namespace isles::nav_detail
