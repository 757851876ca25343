#pragma once
// Runs timed routines and delayed calls for one scene (frame step 5). Routines belong to their
// component: they end when it is destroyed or its object is deactivated. Delayed calls end when
// their component is destroyed only.
#include <cstring>
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/routines/Routine.h"

namespace isles {

// A delayed call of a component's own method, kept without the heap (a std::function of the
// component and a method pointer would not fit in its own storage): the method pointer's bytes
// and a function that knows the component's class.
struct MemberCall {
    void (*run)(Component& owner, const unsigned char* method) = nullptr;
    alignas(void*) unsigned char method[2 * sizeof(void*)] = {};
};

class RoutineRunner {
public:
    // Spare frames wait on the runner's thread for routines that later run many at once (about
    // 140 KiB, once a thread).
    explicit RoutineRunner(const Time& time);
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Runs the routine at once up to its first wait.
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;

    void Invoke(Component& owner, std::function<void()> call, float delaySeconds);
    void Invoke(Component& owner, MemberCall call, float delaySeconds);
    void CancelInvokes(const Component& owner);
    bool IsInvoking(const Component& owner) const;

    // Resumes routines whose wait is over and runs delayed calls that are due.
    void Tick();
    size_t RoutineCount() const;

private:
    struct Entry {
        uint64_t id;
        RefBase owner;
        uint32_t ownerDeactivations;
        Routine::Handle handle;
        double deadline;  // game or real seconds, by kind
        int64_t frame;    // frame at which the wait began
        WaitKind kind = WaitKind::None;  // of the wait, copied from the routine's frame by Arm
        bool dead = false;
    };
    struct Call {
        RefBase owner;
        std::function<void()> call;  // empty for a member call
        MemberCall member;
        double deadline;
        int64_t frame;
        bool dead = false;
    };
    bool Alive(const Entry& e) const;
    bool Due(const Entry& e) const;
    void Arm(Entry& e);
    // Resumes once; returns false when the routine finished.
    bool Resume(Entry& e);
    void Compact();

    const Time& time_;
    uint64_t nextId_ = 1;
    std::vector<Entry> entries_;
    std::vector<Call> calls_;
    int depth_ = 0;  // nesting of Tick, so entries are only compacted at the outer level
    bool anyDead_ = false;  // an entry or a call was marked dead since the last Compact
};

// Short forms for components: StartRoutine(*this, Blink()), Invoke(*this, &Enemy::Respawn, 60).
RoutineHandle StartRoutine(Component& owner, Routine routine);
void StopRoutine(Component& owner, RoutineHandle& handle);  // also clears the handle
void StopAllRoutines(Component& owner);
void InvokeLater(Component& owner, std::function<void()> call, float delaySeconds);
void InvokeLater(Component& owner, MemberCall call, float delaySeconds);
template <class C>
void Invoke(C& owner, void (C::*method)(), float delaySeconds) {
    using Method = void (C::*)();
    static_assert(sizeof(Method) <= sizeof(MemberCall::method));
    MemberCall call;
    call.run = [](Component& o, const unsigned char* bytes) {
        Method m;
        std::memcpy(&m, bytes, sizeof m);
        (static_cast<C&>(o).*m)();
    };
    std::memcpy(call.method, &method, sizeof method);
    InvokeLater(owner, call, delaySeconds);
}
void CancelInvoke(Component& owner);

}  // namespace isles
