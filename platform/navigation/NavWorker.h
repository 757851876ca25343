#pragma once
// Internal to platform/navigation: one background thread that runs the tasks handed to it in turn
// (at most kMaxTasks on their way), each handed over in one frame and collected in a later one.
// Collecting a task the thread has not begun yet runs it on the caller at once, so a thread the
// machine is slow to wake never keeps the frame waiting longer than the task itself takes; either
// way the task runs exactly once, and what it makes does not depend on who ran it.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace isles::nav_detail {

class NavWorker {
public:
    using Task = void (*)(void* context);
    static constexpr int kMaxTasks = 2;

    NavWorker() = default;
    ~NavWorker();
    NavWorker(const NavWorker&) = delete;
    NavWorker& operator=(const NavWorker&) = delete;

    // Hands `task` over, after the ones on their way (with kMaxTasks on their way, the oldest is
    // collected first). The thread starts with the first task.
    void Start(Task task, void* context);
    // Returns once the task handed over with `context` has run (at once for none).
    void Finish(void* context);
    // Takes the task back: one not begun never runs; one running is waited for.
    void Cancel(void* context);

private:
    enum class State { kIdle, kQueued, kRunning, kDone };
    struct Slot {
        Task task = nullptr;
        void* context = nullptr;
        State state = State::kIdle;
        uint64_t order = 0;  // when it was handed over
    };
    void Run();
    Slot* Find(void* context);
    void Collect(std::unique_lock<std::mutex>& lock, Slot& slot, bool run);

    std::mutex mutex_;
    std::condition_variable wake_;
    Slot slots_[kMaxTasks];
    uint64_t handedOver_ = 0;
    bool quit_ = false;
    std::thread thread_;  // last: it goes first, while the rest still stands
};

}  // namespace isles::nav_detail
