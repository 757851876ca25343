#pragma once
// Timed routines as C++20 coroutines:
//     Routine Enemy::HideHpBarAfterDelay(float delay) {
//         co_await WaitForSeconds(delay);   // game time; WaitForSecondsRealtime for real time
//         ...
//     }
//     hideRoutine_ = StartRoutine(*this, HideHpBarAfterDelay(5));
// Take routine parameters by value: references and lambda captures dangle after the first wait.
#if __has_include(<coroutine>)
#include <coroutine>
#else
// The browser build's standard library still keeps coroutines under experimental; its compiler
// takes either.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
}  // namespace std
#endif
#include <cstddef>
#include <cstdint>
#include <exception>

#include "platform/routines/RoutineFrames.h"

namespace isles {

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double seconds = 0;
};

class Routine {
public:
    struct promise_type {
        WaitRequest wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        static void* operator new(std::size_t size) { return routine_detail::AllocateFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { routine_detail::FreeFrame(frame, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

// Awaitables. Each stores its request in the promise and suspends; the runner resumes it.
struct WaitAwaitable {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = request; }
    void await_resume() const noexcept {}
};

inline WaitAwaitable WaitForSeconds(float seconds) { return {{WaitKind::GameSeconds, seconds}}; }
inline WaitAwaitable WaitForSecondsRealtime(float seconds) { return {{WaitKind::RealSeconds, seconds}}; }
inline WaitAwaitable NextFrame() { return {{WaitKind::NextFrame, 0}}; }

// Identifies a started routine; a default handle names none.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace isles
