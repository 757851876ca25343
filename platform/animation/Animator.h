#pragma once
// Plays the states of its controller (see AnimatorController.h) on game time, so a time scale
// of 0 freezes it. Each frame, after the components' updates and routines: a pending trigger
// fires the first transition that matches the current state; a selector whose float parameter
// now picks another state switches to it; then the current clip advances. Each pass of the
// playhead over an event's time calls the operation of that name on every component of this
// object that offers it (in time order, each once per pass, however many events or loops one
// frame skips over); an event no component offers is skipped. A state entered during a frame
// starts moving on the next one, and its events at time 0 fire then.
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace isles {

class Animator final : public Behaviour {
    ISLES_COMPONENT(Animator)
public:
    AnimatorController controller;
    float speed = 1;

    void Reflect(Archive& ar) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    // Restarts a state (also the current one) at `normalizedTime` × its length. There is one
    // layer: 0 (or −1, "the default").
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);

    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view state) const { return CurrentStateName() == state; }
    float StateTime() const { return static_cast<float>(time_); }  // seconds into the current pass
    float NormalizedTime() const;                                    // passes, fraction included
    bool HasState(std::string_view state) const { return FindState(state) >= 0; }

    // Replaces the controller and starts again from its default state (for code-built controllers).
    void SetController(AnimatorController c);
    // Advances by `gameSeconds` (× the clip's and the animator's speed); called by the system.
    void Advance(float gameSeconds);

private:
    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name, AnimParameterType type) const;
    void Rebuild();
    void Enter(int state, float seconds);
    void FireTriggers();
    void RunSelectors();
    // Fires events with from ≤ time < to, and those at or past `to` when `toEnd` is set. False
    // when an event changed the state or ended this animator.
    bool FireEvents(double from, double to, bool toEnd);
    void ApplyPose();
    void WarnOnce(const std::string& text) const;

    std::vector<float> values_;
    std::vector<bool> triggers_;
    std::vector<int> selected_;  // per selector: the state it picked last (−1 none yet)
    std::vector<Ref<Transform>> trackTargets_;
    int current_ = -1;
    double time_ = 0;
    int passes_ = 0;
    bool ended_ = false;
    int64_t enteredFrame_ = -1;
    uint64_t serial_ = 0;  // changes on every state entry
    mutable std::vector<std::string> warned_;
    std::vector<ClipEvent> firingEvents_;  // FireEvents' copy of the events due, kept between frames
    bool firing_ = false;                  // inside FireEvents
};

}  // namespace isles
