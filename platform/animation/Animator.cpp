/*
 * Drives transform keys and named events from a controller's clips. Rebuild prepares the
 * controller: it resets the parameter arrays, sorts keys and events, and enters the start state.
 * State changes go through Enter, which looks up the track targets, poses the object at once and
 * raises serial_. Advance runs triggers, then selectors, then the playhead, and leaves as soon as
 * FireEvents reports that an event changed the state or ended the animator. values_, triggers_ and
 * selected_ run parallel to the controller's lists, so a new controller needs a Rebuild before
 * anything else uses them.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimationSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneContext.h"
#include "platform/util/Log.h"
#include "platform/util/ScratchList.h"

namespace isles {

namespace {
// A frame that skips over more passes than this (a huge step on a tiny looping clip) fires the
// events of this many passes and drops the rest.
constexpr int kMaxPassesPerFrame = 64;

// Empty parts are skipped, so an empty path gives the root itself and "a//b" equals "a/b". Null as
// soon as one name is not found.
Transform* FindPath(Transform& root, const std::string& path) {
    Transform* t = &root;
    size_t pos = 0;
    while (t && pos < path.size()) {
        size_t slash = path.find('/', pos);
        std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        if (!part.empty()) t = t->Find(part);
        pos = slash == std::string::npos ? path.size() : slash + 1;
    }
    return t;
}

// Needs at least one key, in time order: ApplyPose skips empty tracks and Rebuild sorts. Times
// outside the keys hold the first or last value; with keys at 0 and 2, time 0.5 blends a quarter
// of the way.
Vec3 Sample(const std::vector<TransformKey>& keys, float time) {
    if (time <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const TransformKey& b = keys[i];
        // Strictly less, so two keys sharing a time after the first key make a jump: at that very
        // time the later one already applies.
        if (time < b.time) {
            const TransformKey& a = keys[i - 1];
            float span = b.time - a.time;
            return span > 0 ? Lerp(a.value, b.value, (time - a.time) / span) : b.value;
        }
    }
    return keys.back().value;
}
}  // namespace

void Animator::Reflect(Archive& ar) {
    Field(ar, "controller", controller);
    Field(ar, "speed", speed);
    // Written only, and only when the archive asks for state: loading does not restore the
    // playhead from these.
    if (ar.Wants(kState) && !ar.Loading()) {
        std::string state = CurrentStateName();
        float t = StateTime();
        Field(ar, "currentState", state, kState);
        Field(ar, "stateTime", t, kState);
    }
}

void Animator::Awake() {
    Rebuild();
    // Events call into the object's components: make their tables while the object is being made.
    for (auto& c : gameObject().Components()) c->PrepareOperations();
}

void Animator::OnEnable() {
    if (auto* sys = scene().Service<AnimationSystem>()) sys->Register(*this);
}

void Animator::OnDisable() {
    if (auto* sys = scene().Service<AnimationSystem>()) sys->Unregister(*this);
}

namespace {

// Stable, like std::stable_sort, but in place without a buffer: the lists come sorted or nearly,
// and an animator waking in a reveal must not allocate for them.
template <class T>
void SortByTime(std::vector<T>& v) {
    // Insertion sort: a sorted list costs one comparison per item, and the strict comparison keeps
    // equal times in their written order. For times 1, 3, 2 the 2 is lifted out, 3 moves right and
    // 2 lands between them.
    for (size_t i = 1; i < v.size(); ++i) {
        if (!(v[i].time < v[i - 1].time)) continue;
        T moving = std::move(v[i]);
        size_t j = i;
        for (; j > 0 && moving.time < v[j - 1].time; --j) v[j] = std::move(v[j - 1]);
        v[j] = std::move(moving);
    }
}

}  // namespace

void Animator::SetController(AnimatorController c) {
    controller = std::move(c);
    Rebuild();
}

// Starts over: parameters return to their defaults, and pending triggers and the selectors' memory
// are dropped.
void Animator::Rebuild() {
    values_.assign(controller.parameters.size(), 0.0f);
    triggers_.assign(controller.parameters.size(), false);
    for (size_t i = 0; i < controller.parameters.size(); ++i) values_[i] = controller.parameters[i].defaultValue;
    // -1 matches no state index, so each selector that finds a state acts on its first run.
    selected_.assign(controller.selectors.size(), -1);
    // FireEvents copies the events due into kept storage: size it for the clip with the most events,
    // names included, so that a steady frame's events are assigned over strings that fit.
    const AnimClip* most = nullptr;
    for (const AnimState& s : controller.states)
        if (!most || s.clip.events.size() > most->events.size()) most = &s.clip;
    // While an event is being fired, an outer FireEvents is still walking firingEvents_, and the
    // event may have brought us here through SetController. The list must then stay as it is.
    if (most && !firing_ && firingEvents_.size() < most->events.size()) firingEvents_ = most->events;
    if (!firing_) {
        // Any event may land in any slot: each slot's strings hold the longest.
        size_t operation = 0, argument = 0;
        for (const AnimState& s : controller.states)
            for (const ClipEvent& e : s.clip.events) {
                operation = std::max(operation, e.operation.size());
                argument = std::max(argument, e.argument.size());
            }
        for (ClipEvent& e : firingEvents_) {
            e.operation.reserve(operation);
            e.argument.reserve(argument);
        }
    }
    // Must come before Enter below, which samples the keys at once. FireEvents also relies on this
    // order to fire events by time.
    for (AnimState& s : controller.states) {
        SortByTime(s.clip.events);
        for (KeyTrack& k : s.clip.tracks) SortByTime(k.keys);
    }
    current_ = -1;
    int start = controller.defaultState.empty() ? 0 : FindState(controller.defaultState);
    if (start < 0) {
        Log::Warning("Animator on '" + gameObject().name + "': no state named '" + controller.defaultState + "'");
        start = 0;
    }
    // With no states at all current_ stays -1, which Advance, ApplyPose and the getters test for.
    if (start < static_cast<int>(controller.states.size())) Enter(start, 0);
}

int Animator::FindState(std::string_view name) const {
    for (size_t i = 0; i < controller.states.size(); ++i)
        if (controller.states[i].name == name) return static_cast<int>(i);
    return -1;
}

// The type is part of the match, so a float and a trigger may share a name; among true duplicates
// the first wins.
int Animator::FindParameter(std::string_view name, AnimParameterType type) const {
    for (size_t i = 0; i < controller.parameters.size(); ++i)
        if (controller.parameters[i].name == name && controller.parameters[i].type == type) return static_cast<int>(i);
    return -1;
}

// The whole text is the key, so a call repeated every frame logs once per distinct message for
// this animator's life.
void Animator::WarnOnce(const std::string& text) const {
    if (std::find(warned_.begin(), warned_.end(), text) != warned_.end()) return;
    warned_.push_back(text);
    Log::Warning(text);
}

void Animator::SetFloat(std::string_view name, float value) {
    int i = FindParameter(name, AnimParameterType::Float);
    if (i < 0) return WarnOnce("Animator on '" + gameObject().name + "': no float parameter '" + std::string(name) + "'");
    values_[static_cast<size_t>(i)] = value;
}

float Animator::GetFloat(std::string_view name) const {
    int i = FindParameter(name, AnimParameterType::Float);
    return i < 0 ? 0.0f : values_[static_cast<size_t>(i)];
}

// Stays pending until a transition uses it, ResetTrigger clears it or Rebuild runs. Setting it
// twice before then counts once.
void Animator::SetTrigger(std::string_view name) {
    int i = FindParameter(name, AnimParameterType::Trigger);
    if (i < 0) return WarnOnce("Animator on '" + gameObject().name + "': no trigger '" + std::string(name) + "'");
    triggers_[static_cast<size_t>(i)] = true;
}

void Animator::ResetTrigger(std::string_view name) {
    int i = FindParameter(name, AnimParameterType::Trigger);
    if (i >= 0) triggers_[static_cast<size_t>(i)] = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    int i = FindParameter(name, AnimParameterType::Trigger);
    return i >= 0 && triggers_[static_cast<size_t>(i)];
}

// Enters the state immediately instead of waiting for Advance. The selectors' memory is left
// alone, so they do not pull the animator back until their pick changes. 0.5 on a 2 second clip
// starts at 1 second, and events before that point do not fire in this pass.
void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (layer > 0) return WarnOnce("Animator on '" + gameObject().name + "': no layer " + std::to_string(layer));
    int i = FindState(state);
    if (i < 0) return WarnOnce("Animator on '" + gameObject().name + "': no state '" + std::string(state) + "'");
    Enter(i, Clamp01(normalizedTime) * controller.states[static_cast<size_t>(i)].clip.length);
}

const std::string& Animator::CurrentStateName() const {
    static const std::string none;
    return current_ >= 0 ? controller.states[static_cast<size_t>(current_)].name : none;
}

// Two finished passes and 0.5 seconds into a 2 second clip give 2.25. A clip without length counts
// as one full pass.
float Animator::NormalizedTime() const {
    if (current_ < 0) return 0;
    float len = controller.states[static_cast<size_t>(current_)].clip.length;
    return len > 0 ? passes_ + static_cast<float>(time_) / len : 1.0f;
}

// `state` must be a valid index. The pose is applied here, so the new look shows in this frame
// although the playhead first moves in the next.
void Animator::Enter(int state, float seconds) {
    current_ = state;
    time_ = seconds;
    passes_ = 0;
    ended_ = false;
    enteredFrame_ = scene().GetTime().frameCount;
    // Raised even when the same state restarts, which FireEvents could not tell from current_
    // alone.
    ++serial_;
    const AnimClip& clip = controller.states[static_cast<size_t>(state)].clip;
    trackTargets_.clear();
    for (const KeyTrack& k : clip.tracks) {
        Transform* t = FindPath(transform(), k.path);
        if (!t) WarnOnce("Animator on '" + gameObject().name + "': no child '" + k.path + "'");
        // A missing child still takes a slot: ApplyPose pairs targets with tracks by index.
        trackTargets_.emplace_back(t);
    }
    ApplyPose();
}

// Takes at most one transition per call, the first in list order that fits. A trigger with no
// fitting transition stays set and is tried again on later frames.
void Animator::FireTriggers() {
    for (const AnimTransition& tr : controller.transitions) {
        int p = FindParameter(tr.trigger, AnimParameterType::Trigger);
        if (p < 0 || !triggers_[static_cast<size_t>(p)]) continue;
        if (!tr.from.empty() && tr.from != CurrentStateName()) continue;
        int to = FindState(tr.to);
        if (to < 0) {
            WarnOnce("Animator on '" + gameObject().name + "': no state '" + tr.to + "'");
            continue;
        }
        triggers_[static_cast<size_t>(p)] = false;
        Enter(to, 0);
        return;
    }
}

// Acts on a change of pick, not on the pick itself, so a state reached by a trigger or Play lasts
// until the parameter crosses into another entry. Selectors run in list order, and a later one can
// override an earlier one.
void Animator::RunSelectors() {
    for (size_t s = 0; s < controller.selectors.size(); ++s) {
        const StateSelector& sel = controller.selectors[s];
        int p = FindParameter(sel.parameter, AnimParameterType::Float);
        if (p < 0 || sel.states.empty()) continue;
        float v = values_[static_cast<size_t>(p)];
        const StateThreshold* best = nullptr;
        const StateThreshold* lowest = &sel.states.front();
        for (const StateThreshold& th : sel.states) {
            if (th.value < lowest->value) lowest = &th;
            // The small tolerance lets a value a rounding error below a threshold reach it. With
            // thresholds 0, 1 and 5, a value of 3 picks 1, 0.99995 also picks 1, and -1 falls back
            // to 0. Of equal thresholds the first listed wins.
            if (th.value <= v + 1e-4f && (!best || th.value > best->value)) best = &th;
        }
        int state = FindState((best ? best : lowest)->state);
        if (state < 0 || state == selected_[s]) continue;
        // Remembered even when that state is already current, so that leaving it later by a
        // trigger is not undone on the next run.
        selected_[s] = state;
        if (state != current_) Enter(state, 0);
    }
}

bool Animator::FireEvents(double from, double to, bool toEnd) {
    const AnimClip& clip = controller.states[static_cast<size_t>(current_)].clip;
    // Half open, so an event on the border of two frames fires once: 0.5 is outside [0, 0.5) and
    // inside [0.5, 1). With `toEnd`, events placed past the clip's length fire at its end too.
    auto inside = [&](const ClipEvent& ev) { return ev.time >= from && (ev.time < to || (toEnd && ev.time >= to)); };
    // Most frames pass no event: look before copying.
    if (std::none_of(clip.events.begin(), clip.events.end(), inside)) return true;
    const uint64_t serial = serial_;
    Ref<Animator> self(this);
    // Copy the events due: one may replace the controller. The copies go into kept storage whose
    // strings are assigned over (so they keep their capacity); an event that makes this animator
    // fire again from inside gets a list of its own.
    std::vector<ClipEvent> nested;
    std::vector<ClipEvent>& events = firing_ ? nested : firingEvents_;
    // The kept list is not shrunk, so it may hold old events past `count`; only the first `count`
    // slots are due now.
    size_t count = 0;
    for (const ClipEvent& ev : clip.events) {
        if (!inside(ev)) continue;
        if (count < events.size()) events[count] = ev;
        else events.push_back(ev);
        ++count;
    }
    const bool outer = !firing_;
    firing_ = true;
    for (size_t i = 0; i < count; ++i) {
        const ClipEvent& ev = events[i];
        // An operation may add or destroy components, so each event walks references gathered
        // beforehand and passes over those that are gone.
        ScratchList<RefBase>::Lease comps(ScratchList<RefBase>::ForThread());
        for (auto& c : gameObject().Components()) comps->emplace_back(c.get());
        for (const RefBase& r : *comps) {
            auto* c = static_cast<Component*>(r.GetObject());
            if (c && !c->IsDestroying()) c->CallOperation(ev.operation, ev.argument);
        }
        if (!self) return false;  // gone with its storage: touch nothing of it
        if (IsDestroying() || serial_ != serial) {
            // Only the outermost call clears the flag. A nested one doing so would give up the
            // list the outer call is still reading.
            if (outer) firing_ = false;
            return false;
        }
    }
    if (outer) firing_ = false;
    return true;
}

void Animator::Advance(float dt) {
    FireTriggers();
    RunSelectors();
    if (current_ < 0) return;
    if (enteredFrame_ == scene().GetTime().frameCount) return;
    const AnimState& state = controller.states[static_cast<size_t>(current_)];
    const AnimClip& clip = state.clip;
    double step = static_cast<double>(dt) * clip.speed * speed;
    // A zero or negative step does nothing, so clips do not play backwards. Once ended_ is set the
    // clip rests, without firing its events again, until the next Enter.
    if (step <= 0 || ended_) return;
    double len = clip.length > 0 ? clip.length : 0;
    double from = time_, to = time_ + step;
    // A looping clip without length has no pass to subtract, so it plays as a one-shot that ends
    // on its first step.
    if (!clip.loop || len <= 0) {
        bool ends = to + kTimeEpsilon >= len;
        if (ends) to = len;
        // Stored before the events run: an event may enter another state, and a later write would
        // overwrite the time Enter set.
        time_ = to;
        if (!FireEvents(from, to, ends)) return;
        if (ends) {
            ended_ = true;
            // The final pose comes before the next state, so whatever the next clip does not
            // animate keeps its last key. Time left over is dropped, since Enter starts the next
            // state at 0.
            ApplyPose();
            if (!state.next.empty()) {
                int next = FindState(state.next);
                if (next >= 0) Enter(next, 0);
                else WarnOnce("Animator on '" + gameObject().name + "': no state '" + state.next + "'");
            }
            return;
        }
    } else {
        int passes = 0;
        // Each turn finishes one pass. With length 1, from 0.9 and to 2.3, it fires 0.9 to 1, then
        // 0 to 1, and leaves 0 to 0.3 for the call after the loop.
        while (to + kTimeEpsilon >= len) {
            if (passes == kMaxPassesPerFrame) {
                // Counts the remaining whole passes without their events. With length 0.25 and to
                // at 20.125, 64 passes leave 4.125; the rest is 0.125 and 16 more passes are
                // added. Rounding guards against a quotient just under a whole number.
                double rest = std::fmod(to, len);
                passes_ += static_cast<int>(std::round((to - rest) / len));
                from = 0;
                to = rest;
                break;
            }
            if (!FireEvents(from, len, true)) return;
            ++passes;
            ++passes_;
            from = 0;
            to -= len;
            // The epsilon can end a pass slightly early, which would leave a tiny negative time.
            if (to < 0) to = 0;
        }
        time_ = to;
        if (!FireEvents(from, to, false)) return;
    }
    ApplyPose();
}

void Animator::ApplyPose() {
    if (current_ < 0) return;
    const AnimClip& clip = controller.states[static_cast<size_t>(current_)].clip;
    float t = static_cast<float>(time_);
    // A target is null when its path was not found or its object has since gone; that track is
    // skipped and the others still apply.
    for (size_t i = 0; i < clip.tracks.size() && i < trackTargets_.size(); ++i) {
        const KeyTrack& k = clip.tracks[i];
        Transform* target = trackTargets_[i].Get();
        if (!target || k.keys.empty()) continue;
        Vec3 v = Sample(k.keys, t);
        switch (k.channel) {
            case KeyChannel::Position: target->SetLocalPosition(v); break;
            case KeyChannel::Rotation: target->SetLocalEulerAngles(v); break;
            case KeyChannel::Scale: target->SetLocalScale(v); break;
        }
    }
}

}  // namespace isles
