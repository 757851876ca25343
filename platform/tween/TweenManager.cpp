#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/UiRect.h"
#include "platform/util/Log.h"
#include "platform/util/PortableMath.h"

namespace isles {

// ---- handle ----------------------------------------------------------------------------------

Tween& Tween::SetDelay(float seconds) {
    if (auto* t = TweenManager::Find(*this)) t->delay = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* t = TweenManager::Find(*this)) t->ease = ease;
    return *this;
}

Tween& Tween::SetLoops(int count, bool yoyo) {
    if (auto* t = TweenManager::Find(*this)) {
        t->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
        t->yoyo = yoyo;
    }
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (auto* t = TweenManager::Find(*this)) t->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetLink(const Object& owner) {
    if (auto* t = TweenManager::Find(*this)) t->link = RefBase(&owner);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    TweenManager* m = nullptr;
    if (auto* t = TweenManager::Find(*this, &m)) {
        t->hasCallback = static_cast<bool>(callback);
        m->callbacks_[slot_] = std::move(callback);
    }
    return *this;
}

bool Tween::IsActive() const { return TweenManager::Find(*this) != nullptr; }

void Tween::Kill() {
    TweenManager* m = nullptr;
    if (auto* t = TweenManager::Find(*this, &m)) {
        t->dead = true;
        m->anyDead_ = true;
    }
}

// ---- manager ---------------------------------------------------------------------------------

namespace {

// The managers living on this thread; a handle finds its own here by id.
thread_local std::vector<TweenManager*> t_managers;
thread_local TweenManager* t_lastManager = nullptr;

uint32_t NewManagerId() {
    static std::atomic<uint32_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

TweenManager::TweenManager(SceneContext& scene) : scene_(scene), id_(NewManagerId()) { t_managers.push_back(this); }

TweenManager::~TweenManager() {
    std::erase(t_managers, this);
    if (t_lastManager == this) t_lastManager = nullptr;
}

TweenManager::Data* TweenManager::Find(const Tween& handle, TweenManager** owner) {
    if (handle.manager_ == 0) return nullptr;
    TweenManager* m = t_lastManager;
    if (!m || m->id_ != handle.manager_) {
        m = nullptr;
        for (TweenManager* candidate : t_managers)
            if (candidate->id_ == handle.manager_) m = t_lastManager = candidate;
    }
    if (!m || handle.slot_ >= m->slots_.size()) return nullptr;
    if (owner) *owner = m;
    Slot& s = m->slots_[handle.slot_];
    if (!s.used || s.generation != handle.generation_) return nullptr;
    Data& t = m->tweens_[s.index];
    return t.dead ? nullptr : &t;
}

Tween TweenManager::Create(TweenProperty property, const Object& target, const float* end, int n, float duration) {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
        callbacks_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.used = true;
    s.index = static_cast<uint32_t>(tweens_.size());
    Data& t = tweens_.emplace_back();
    t.target = RefBase(&target);
    for (int i = 0; i < n; ++i) t.end[i] = end[i];
    t.duration = duration > 0 ? duration : 0;
    t.createdFrame = scene_.GetTime().frameCount;
    t.slot = slot;
    t.property = property;
    return Tween(id_, slot, s.generation);
}

Tween TweenManager::Move(Transform& target, Vec3 end, float duration) {
    float v[3] = {end.x, end.y, end.z};
    return Create(TweenProperty::Position, target, v, 3, duration);
}

Tween TweenManager::LocalMove(Transform& target, Vec3 end, float duration) {
    float v[3] = {end.x, end.y, end.z};
    return Create(TweenProperty::LocalPosition, target, v, 3, duration);
}

Tween TweenManager::Rotate(Transform& target, Quat end, float duration) {
    float v[4] = {end.x, end.y, end.z, end.w};
    return Create(TweenProperty::Rotation, target, v, 4, duration);
}

Tween TweenManager::LocalRotate(Transform& target, Quat end, float duration) {
    float v[4] = {end.x, end.y, end.z, end.w};
    return Create(TweenProperty::LocalRotation, target, v, 4, duration);
}

Tween TweenManager::Scale(Transform& target, Vec3 end, float duration) {
    float v[3] = {end.x, end.y, end.z};
    return Create(TweenProperty::Scale, target, v, 3, duration);
}

Tween TweenManager::AnchorMove(UiRect& target, Vec2 end, float duration) {
    float v[2] = {end.x, end.y};
    return Create(TweenProperty::AnchoredPosition, target, v, 2, duration);
}

Tween TweenManager::Fade(OpacityGroup& target, float alpha, float duration) {
    return Create(TweenProperty::Alpha, target, &alpha, 1, duration);
}

int TweenManager::KillTweensOf(const Object& target) {
    RefBase ref(&target);
    int n = 0;
    for (Data& t : tweens_) {
        if (!t.dead && t.target == ref) {
            t.dead = true;
            ++n;
        }
    }
    if (n) anyDead_ = true;
    return n;
}

size_t TweenManager::ActiveCount() const {
    size_t n = 0;
    for (const Data& t : tweens_) n += t.dead ? 0 : 1;
    return n;
}

void TweenManager::Capture(Data& t, Object& target) {
    auto put3 = [&](Vec3 v) { t.start[0] = v.x, t.start[1] = v.y, t.start[2] = v.z; };
    auto put4 = [&](Quat q) { t.start[0] = q.x, t.start[1] = q.y, t.start[2] = q.z, t.start[3] = q.w; };
    switch (t.property) {
        case TweenProperty::Position: put3(static_cast<Transform&>(target).position()); break;
        case TweenProperty::LocalPosition: put3(static_cast<Transform&>(target).localPosition()); break;
        case TweenProperty::Rotation: put4(static_cast<Transform&>(target).rotation()); break;
        case TweenProperty::LocalRotation: put4(static_cast<Transform&>(target).localRotation()); break;
        case TweenProperty::Scale: put3(static_cast<Transform&>(target).localScale()); break;
        case TweenProperty::AnchoredPosition: {
            Vec2 p = static_cast<UiRect&>(target).anchoredPosition;
            t.start[0] = p.x, t.start[1] = p.y;
            break;
        }
        case TweenProperty::Alpha: t.start[0] = static_cast<OpacityGroup&>(target).alpha; break;
    }
    if (t.property == TweenProperty::Rotation || t.property == TweenProperty::LocalRotation) {
        // Shortest turn: flip the end to the start's hemisphere, then keep the angle for the frames.
        float d = t.start[0] * t.end[0] + t.start[1] * t.end[1] + t.start[2] * t.end[2] + t.start[3] * t.end[3];
        if (d < 0) {
            for (float& e : t.end) e = -e;
            d = -d;
        }
        t.turn = d > 0.9995f ? 0.0f : Acos(d);
        t.invSinTurn = t.turn > 0 ? 1.0f / Sin(t.turn) : 0.0f;
    }
}

// Inline (only the walk calls it): one call and one switch less per tween and frame.
[[gnu::always_inline]] inline void TweenManager::Apply(Data& t, Object& target, float e) {
    auto lerp3 = [&] {
        return Vec3{t.start[0] + (t.end[0] - t.start[0]) * e, t.start[1] + (t.end[1] - t.start[1]) * e,
                    t.start[2] + (t.end[2] - t.start[2]) * e};
    };
    auto slerp = [&] {
        float wa, wb;
        if (t.turn > 0) {
            wa = Sin((1.0f - e) * t.turn) * t.invSinTurn;
            wb = Sin(e * t.turn) * t.invSinTurn;
        } else {  // nearly the same rotation: a straight blend is exact enough
            wa = 1.0f - e;
            wb = e;
        }
        return Quat{t.start[0] * wa + t.end[0] * wb, t.start[1] * wa + t.end[1] * wb, t.start[2] * wa + t.end[2] * wb,
                    t.start[3] * wa + t.end[3] * wb};
    };
    switch (t.property) {
        case TweenProperty::Position: static_cast<Transform&>(target).SetPosition(lerp3()); break;
        case TweenProperty::LocalPosition: static_cast<Transform&>(target).SetLocalPosition(lerp3()); break;
        case TweenProperty::Rotation: static_cast<Transform&>(target).SetRotation(slerp()); break;
        case TweenProperty::LocalRotation: static_cast<Transform&>(target).SetLocalRotation(slerp()); break;
        case TweenProperty::Scale: static_cast<Transform&>(target).SetLocalScale(lerp3()); break;
        case TweenProperty::AnchoredPosition:
            static_cast<UiRect&>(target).anchoredPosition = {t.start[0] + (t.end[0] - t.start[0]) * e,
                                                             t.start[1] + (t.end[1] - t.start[1]) * e};
            break;
        case TweenProperty::Alpha:
            static_cast<OpacityGroup&>(target).alpha = t.start[0] + (t.end[0] - t.start[0]) * e;
            break;
    }
}

namespace {

// Asks the cache for every line of an object, without waiting for them.
inline void Prefetch(const Object* object, size_t size) {
    const char* p = reinterpret_cast<const char*>(object);
    __builtin_prefetch(p);
    __builtin_prefetch(p + size - 1);
    for (size_t offset = 64; offset < size - 1; offset += 64) __builtin_prefetch(p + offset);
}

// By TweenProperty.
constexpr size_t kTargetSize[] = {sizeof(Transform), sizeof(Transform), sizeof(Transform), sizeof(Transform),
                                  sizeof(Transform), sizeof(UiRect),    sizeof(OpacityGroup)};

// From this many tweens on, the walk no longer finds their objects in the cache from one frame
// to the next, and it waits on memory more than on arithmetic (see Walk).
constexpr size_t kWideFrom = 4096;

}  // namespace

void TweenManager::Tick() {
    if (tweens_.size() >= kWideFrom)
        Walk<true>();
    else
        Walk<false>();
    // Callbacks may create or kill tweens: run them after the walk, from moved-out copies.
    for (uint32_t slot : completed_) {
        auto callback = std::move(callbacks_[slot]);
        callbacks_[slot] = nullptr;
        if (callback) callback();
    }
    if (anyDead_) Compact();
}

// The walk goes in runs of up to kDueRun tweens, in three steps: each tween's time and progress,
// then the eased values of the run together, then the writes and completions in order.
// - An ease is a chain of some thirty dependent operations. In a loop of their own the eases of a
//   run overlap, where between two writes each would wait for the one before.
// - The checks of target and link come first in a narrow walk. A wide one only asks the cache for
//   its targets in the first step and checks them with the writes, by which time they have come;
//   reading them in the first step would stall it on each.
// - Neither order changes anything seen: a write never changes an object's life, a link or what
//   the object table holds, and a tween that fails its check ends without a write or a callback
//   whatever its record says. Taking a start value reads the target, so that tween is checked at
//   once, after the writes due before it.
template <bool kWide>
void TweenManager::Walk() {
    const Time& time = scene_.GetTime();
    const double gameDt = time.deltaTime, realDt = time.unscaledDeltaTime;
    const int64_t frame = time.frameCount;
    const ObjectTable& table = scene_.Objects();
    completed_.clear();
    Due due[kDueRun];
    size_t n = 0;
    for (Data& t : tweens_) {
        if (t.dead) continue;
        Object* target = table.Get(t.target);
        if constexpr (kWide) {
            if (target) Prefetch(target, kTargetSize[static_cast<size_t>(t.property)]);
            due[n++] = {&t, target, 0, t.ease, Due::kCheck};
        } else {
            if (!Alive(t, target)) continue;
        }
        auto keep = [&] {
            if (n == kDueRun) {
                WriteDue<kWide>(due, n);
                n = 0;
            }
        };
        if (t.createdFrame == frame) {
            keep();
            continue;
        }
        double dt = t.unscaled ? realDt : gameDt;
        if (dt <= 0 && t.started) {
            keep();
            continue;
        }
        t.elapsed += dt;
        double run = t.elapsed - t.delay;
        if (run + kTimeEpsilon < 0) {
            keep();
            continue;
        }
        if (!t.started) {
            if constexpr (kWide) {
                WriteDue<kWide>(due, n - 1);
                n = 0;
                if (!Alive(t, target)) continue;
                due[n++] = {&t, target, 0, t.ease, Due::kCheck};
            } else {
                WriteDue<kWide>(due, n);
                n = 0;
            }
            Capture(t, *target);
            t.started = true;
        }
        if (run < 0) run = 0;
        // Which loop we are in and how far through it.
        int64_t loop = 0;
        double u = 1;
        bool finished;
        if (t.duration <= 0) {
            finished = t.loops >= 0;
            loop = t.loops > 0 ? t.loops - 1 : 0;
        } else {
            double total = t.loops < 0 ? 0 : static_cast<double>(t.duration) * t.loops;
            finished = t.loops >= 0 && run + kTimeEpsilon >= total;
            if (finished) {
                loop = t.loops - 1;
            } else {
                loop = static_cast<int64_t>(run / t.duration);
                u = (run - static_cast<double>(loop) * t.duration) / t.duration;
            }
        }
        bool backwards = t.yoyo && (loop & 1) != 0;
        float progress = static_cast<float>(backwards ? 1.0 - u : u);
        Due::Step step = finished ? Due::kLast : Due::kWrite;
        if constexpr (kWide) {
            due[n - 1].value = progress;
            due[n - 1].step = step;
        } else {
            due[n++] = {&t, target, progress, t.ease, step};
        }
        keep();
    }
    WriteDue<kWide>(due, n);
}

// False (and the tween ended) when its target or link is gone or going.
inline bool TweenManager::Alive(Data& t, const Object* target) {
    if (!target || target->IsDestroying()) {
        t.dead = anyDead_ = true;
        return false;
    }
    if (!t.link.IsNull()) {
        Object* link = t.link.GetObject();
        if (!link || link->IsDestroying()) {
            t.dead = anyDead_ = true;
            return false;
        }
    }
    return true;
}

template <bool kWide>
void TweenManager::WriteDue(Due* due, size_t n) {
    // The cosines of the run go to CosMany together; the other eases are worked out on the way.
    float cosines[kDueRun];
    size_t m = 0;
    for (size_t i = 0; i < n; ++i) {
        Due& d = due[i];
        if (kWide && d.step == Due::kCheck) continue;
        if (EaseTakesCos(d.ease))
            cosines[m++] = CosArgument(d.ease, d.value);
        else
            d.value = EaseValue(d.ease, d.value);
    }
    CosMany(cosines, m);
    m = 0;
    for (size_t i = 0; i < n; ++i) {
        Due& d = due[i];
        // Taken in the order they were given, also for a tween that fails its check below.
        if (d.step != Due::kCheck && EaseTakesCos(d.ease)) d.value = EaseFromCos(d.ease, d.value, cosines[m++]);
        Data& t = *d.tween;
        if constexpr (kWide) {
            if (!Alive(t, d.target) || d.step == Due::kCheck) continue;
        }
        Apply(t, *d.target, d.value);
        if (d.step == Due::kLast) {
            t.dead = anyDead_ = true;
            if (t.hasCallback) completed_.push_back(t.slot);
        }
    }
}

void TweenManager::Compact() {
    anyDead_ = false;
    size_t out = 0;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        Data& t = tweens_[i];
        if (t.dead) {
            Slot& s = slots_[t.slot];
            s.used = false;
            if (++s.generation == 0) s.generation = 1;
            callbacks_[t.slot] = nullptr;
            freeSlots_.push_back(t.slot);
            continue;
        }
        if (out != i) tweens_[out] = tweens_[i];
        slots_[tweens_[out].slot].index = static_cast<uint32_t>(out);
        ++out;
    }
    tweens_.resize(out);
}

// ---- short forms -----------------------------------------------------------------------------

namespace {
TweenManager* ManagerOf(Component& c) {
    auto* m = c.scene().Service<TweenManager>();
    if (!m) Log::Error("No tween service in the scene of '" + c.gameObject().name + "'");
    return m;
}
}  // namespace

namespace Tweens {
Tween Move(Transform& t, Vec3 end, float d) { auto* m = ManagerOf(t); return m ? m->Move(t, end, d) : Tween{}; }
Tween LocalMove(Transform& t, Vec3 end, float d) { auto* m = ManagerOf(t); return m ? m->LocalMove(t, end, d) : Tween{}; }
Tween Rotate(Transform& t, Quat end, float d) { auto* m = ManagerOf(t); return m ? m->Rotate(t, end, d) : Tween{}; }
Tween LocalRotate(Transform& t, Quat end, float d) { auto* m = ManagerOf(t); return m ? m->LocalRotate(t, end, d) : Tween{}; }
Tween Scale(Transform& t, float end, float d) { auto* m = ManagerOf(t); return m ? m->Scale(t, end, d) : Tween{}; }
Tween Scale(Transform& t, Vec3 end, float d) { auto* m = ManagerOf(t); return m ? m->Scale(t, end, d) : Tween{}; }
Tween AnchorMove(UiRect& r, Vec2 end, float d) { auto* m = ManagerOf(r); return m ? m->AnchorMove(r, end, d) : Tween{}; }
Tween Fade(OpacityGroup& g, float a, float d) { auto* m = ManagerOf(g); return m ? m->Fade(g, a, d) : Tween{}; }
int KillTweensOf(Component& target) { auto* m = ManagerOf(target); return m ? m->KillTweensOf(target) : 0; }
}  // namespace Tweens

}  // namespace isles
