#pragma once
// Runs timed routines and delayed calls for one scene (frame step 5). Routines belong to their
// component: they end when it is destroyed or its object is deactivated. Delayed calls end when
// their component is destroyed only.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/routines/Routine.h"

namespace isles {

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
        bool dead = false;
    };
    struct Call {
        RefBase owner;
        std::function<void()> call;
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
};

// Short forms for components: StartRoutine(*this, Blink()), Invoke(*this, &Enemy::Respawn, 60).
RoutineHandle StartRoutine(Component& owner, Routine routine);
void StopRoutine(Component& owner, RoutineHandle& handle);  // also clears the handle
void StopAllRoutines(Component& owner);
void InvokeLater(Component& owner, std::function<void()> call, float delaySeconds);
template <class C>
void Invoke(C& owner, void (C::*method)(), float delaySeconds) {
    C* self = &owner;
    InvokeLater(owner, [self, method] { (self->*method)(); }, delaySeconds);
}
void CancelInvoke(Component& owner);

}  // namespace isles
