#pragma once
// Internal to platform/navigation: one background thread that runs one task at a time, handed
// over in one frame and collected in a later one. Collecting a task the thread has not begun yet
// runs it on the caller at once, so a thread the machine is slow to wake never keeps the frame
// waiting longer than the task itself takes; either way the task runs exactly once, and what it
// makes does not depend on who ran it.
#include <condition_variable>
#include <mutex>
#include <thread>

namespace isles::nav_detail {

class NavWorker {
public:
    using Task = void (*)(void* context);

    NavWorker() = default;
    ~NavWorker();
    NavWorker(const NavWorker&) = delete;
    NavWorker& operator=(const NavWorker&) = delete;

    // Hands `task` over (the previous one is collected first). The thread starts with the first.
    void Start(Task task, void* context);
    // Returns once the task handed over has run (at once when there is none).
    void Finish();

private:
    enum class State { kIdle, kQueued, kRunning, kDone };
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    Task task_ = nullptr;
    void* context_ = nullptr;
    State state_ = State::kIdle;
    bool quit_ = false;
    std::thread thread_;  // last: it goes first, while the rest still stands
};

}  // namespace isles::nav_detail
