/*
 * Keeps a list of suspended routines and a list of delayed calls, and moves both along in Tick.
 * Start runs a routine and lists it only if it suspended; Arm turns the wait left in its promise
 * into a deadline, which Due checks on later ticks. Ending takes two steps: the entry is marked
 * dead first, and Compact destroys the frame and erases the entry once depth_ is 0. That lets
 * routines and calls start or stop others while the lists are being walked.
 */
#include "platform/routines/RoutineRunner.h"

#include <algorithm>
#include <cassert>

#include "platform/core/GameObject.h"
#include "platform/core/SceneContext.h"
#include "platform/routines/RoutineFrames.h"

namespace isles {

RoutineRunner::RoutineRunner(const Time& time) : time_(time) { routine_detail::ReserveFrames(16); }

RoutineRunner::~RoutineRunner() {
    for (auto& e : entries_)
        if (e.handle) e.handle.destroy();
}

// The count must be equal, not merely the object active: a routine started at count 2 has ended
// once the count reads 3, even if the object is active again by then.
bool RoutineRunner::Alive(const Entry& e) const {
    if (e.dead) return false;
    auto* c = static_cast<Component*>(e.owner.GetObject());
    if (!c || c->IsDestroying()) return false;
    return c->gameObject().DeactivationCount() == e.ownerDeactivations;
}

void RoutineRunner::Arm(Entry& e) {
    const WaitRequest& w = e.handle.promise().wait;
    e.frame = time_.frameCount;
    e.kind = w.kind;  // only the routine's own awaitables write its wait, and it is suspended now
    switch (w.kind) {
        case WaitKind::GameSeconds: e.deadline = time_.time + w.seconds; break;
        case WaitKind::RealSeconds: e.deadline = time_.unscaledTime + w.seconds; break;
        default: e.deadline = 0; break;
    }
}

// A wait of 0 seconds begun in frame 100 is due in frame 101 at the earliest. The epsilon lets a
// clock that falls just short of the deadline through rounding still count as having reached it.
bool RoutineRunner::Due(const Entry& e) const {
    if (e.frame >= time_.frameCount) return false;  // never in the frame the wait began
    switch (e.kind) {
        case WaitKind::GameSeconds: return time_.time + kTimeEpsilon >= e.deadline;
        case WaitKind::RealSeconds: return time_.unscaledTime + kTimeEpsilon >= e.deadline;
        default: return true;
    }
}

bool RoutineRunner::Resume(Entry& e) {
    // Cleared so that an old request cannot be armed twice: a suspension that writes no wait
    // leaves None, which Due treats as the next frame.
    e.handle.promise().wait = {};
    e.handle.resume();
    if (e.handle.done()) return false;
    Arm(e);
    return true;
}

RoutineHandle RoutineRunner::Start(Component& owner, Routine routine) {
    // Takes the frame over from the parameter, whose destructor would otherwise destroy it on
    // return.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    Entry e{nextId_++, RefBase(&owner), owner.gameObject().DeactivationCount(), h, 0, 0};
    RoutineHandle out{e.id};
    ++depth_;
    bool running = Resume(e);
    --depth_;
    if (!running) {
        // The routine stops at its final suspend, so its frame still exists and must be destroyed
        // here. The returned id then matches no entry, and IsRunning reports false.
        h.destroy();
        return out;
    }
    entries_.push_back(e);
    return out;
}

void RoutineRunner::Stop(RoutineHandle handle) {
    if (!handle) return;
    // Only marks the entry, because the routine being stopped may be the one now executing, and
    // its frame must outlive that resume.
    for (auto& e : entries_)
        if (e.id == handle.id) e.dead = anyDead_ = true;
    if (depth_ == 0) Compact();
}

void RoutineRunner::StopAll(const Component& owner) {
    RefBase ref(&owner);
    for (auto& e : entries_)
        if (e.owner == ref) e.dead = anyDead_ = true;
    if (depth_ == 0) Compact();
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const {
    for (auto& e : entries_)
        if (e.id == handle.id && Alive(e)) return true;
    return false;
}

void RoutineRunner::Invoke(Component& owner, std::function<void()> call, float delaySeconds) {
    calls_.push_back({RefBase(&owner), std::move(call), MemberCall{}, time_.time + delaySeconds, time_.frameCount});
}

void RoutineRunner::Invoke(Component& owner, MemberCall call, float delaySeconds) {
    calls_.push_back({RefBase(&owner), {}, call, time_.time + delaySeconds, time_.frameCount});
}

void RoutineRunner::CancelInvokes(const Component& owner) {
    RefBase ref(&owner);
    for (auto& c : calls_)
        if (c.owner == ref) c.dead = anyDead_ = true;
}

bool RoutineRunner::IsInvoking(const Component& owner) const {
    RefBase ref(&owner);
    for (auto& c : calls_)
        if (!c.dead && c.owner == ref) return true;
    return false;
}

void RoutineRunner::Tick() {
    ++depth_;
    // Routines started during this pass wait at least until the next frame, so walk the entries
    // that existed when the pass began. Entries may grow while we resume: index, don't iterate.
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (!Alive(entries_[i])) {
            entries_[i].dead = anyDead_ = true;
            continue;
        }
        if (!Due(entries_[i])) continue;
        // Works on a copy, since the routine may start others and make the vector reallocate,
        // which would leave a reference dangling.
        Entry e = entries_[i];
        bool running = Resume(e);
        // The vector may have grown; write back by index.
        Entry& slot = entries_[i];
        // Stop marks the entry in the vector, not the copy; without this line the write-back would
        // revive a stopped routine.
        if (slot.dead) e.dead = true;  // stopped from inside its own resume
        slot = e;
        if (!running) slot.dead = anyDead_ = true;
    }
    // Counted after the routines ran, so calls they have just added are visited too, but the frame
    // check below holds those back until a later tick.
    size_t m = calls_.size();
    for (size_t i = 0; i < m; ++i) {
        Call& c = calls_[i];
        if (c.dead) continue;
        auto* owner = static_cast<Component*>(c.owner.GetObject());
        if (!owner || owner->IsDestroying()) {
            c.dead = anyDead_ = true;
            continue;
        }
        if (c.frame >= time_.frameCount || time_.time + kTimeEpsilon < c.deadline) continue;
        // Marked before it runs, so a call that schedules itself again adds a fresh entry. The
        // reference must not be used afterwards, as the list may have moved.
        c.dead = anyDead_ = true;
        if (c.member.run) {
            const MemberCall member = c.member;  // the list may grow while it runs
            member.run(*owner, member.method);
            continue;
        }
        // Moved to a local so that the function and its captures outlive any growth of the list
        // while it runs.
        auto call = std::move(c.call);
        call();
    }
    --depth_;
    Compact();
}

void RoutineRunner::Compact() {
    // Most frames end nothing: then there is nothing to free or take out.
    if (depth_ != 0 || !anyDead_) return;
    anyDead_ = false;
    // A coroutine handle owns nothing, so erasing an entry without destroying its frame first
    // would leak the frame.
    for (auto& e : entries_)
        if (e.dead && e.handle) {
            e.handle.destroy();
            e.handle = {};
        }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.dead; }),
                   entries_.end());
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.dead; }), calls_.end());
}

size_t RoutineRunner::RoutineCount() const {
    size_t n = 0;
    for (auto& e : entries_) n += Alive(e) ? 1 : 0;
    return n;
}

static RoutineRunner& RunnerOf(Component& c) {
    auto* r = c.scene().Service<RoutineRunner>();
    assert(r && "scene has no routine runner");
    return *r;
}

RoutineHandle StartRoutine(Component& owner, Routine routine) {
    return RunnerOf(owner).Start(owner, std::move(routine));
}
void StopRoutine(Component& owner, RoutineHandle& handle) {
    RunnerOf(owner).Stop(handle);
    handle = {};
}
void StopAllRoutines(Component& owner) { RunnerOf(owner).StopAll(owner); }
void InvokeLater(Component& owner, std::function<void()> call, float delaySeconds) {
    RunnerOf(owner).Invoke(owner, std::move(call), delaySeconds);
}
void InvokeLater(Component& owner, MemberCall call, float delaySeconds) {
    RunnerOf(owner).Invoke(owner, call, delaySeconds);
}
void CancelInvoke(Component& owner) { RunnerOf(owner).CancelInvokes(owner); }

}  // namespace isles
