#pragma once
// Tweens: a property of a target driven to an end value over a duration.
//
//     Tweens::Scale(panel, 1, 0.35f).SetEase(Ease::OutBack);
//     Tweens::Fade(group, 0, 0.35f).OnComplete([this] { hpBar->SetActive(false); });
//
// Rules, in the order they apply:
// - A tween waits its delay, then takes its start value from the target (so a tween created now
//   for later starts from wherever the target is by then), then runs its loops: each loop lasts
//   one duration; with yoyo every second loop runs backwards. A loop count of −1 runs forever.
// - Time is game time by default (a time scale of 0 holds it), real time with SetUnscaled.
// - A tween created during a frame first advances on the next frame.
// - The completion callback runs once, after the last loop, after all tweens of the frame moved.
// - A tween whose target (or linked object) is destroyed or marked for destruction ends without
//   its callback; so does a killed one.
// - Tweens advance in creation order, so when several drive one target the newest one's write
//   is the one that stays.
// A handle names its manager by an id that is never reused and finds it only on the thread that
// runs its scene: a handle kept past its scene, carried to another thread or handed to another
// scene's code does nothing, like one whose tween ended.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/SceneContext.h"
#include "platform/core/SceneSystem.h"
#include "platform/tween/Ease.h"
#include "platform/util/Math.h"

namespace isles {

class Transform;
class UiRect;
class OpacityGroup;
class TweenManager;

enum class TweenProperty : uint8_t {
    Position,
    LocalPosition,
    Rotation,       // shortest turn
    LocalRotation,  // shortest turn
    Scale,          // local scale
    AnchoredPosition,
    Alpha,
};

// A handle to one tween; setters on an ended tween (or a stale or foreign handle) do nothing.
class Tween {
public:
    Tween() = default;
    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    Tween& SetLoops(int count, bool yoyo = false);
    Tween& SetUnscaled(bool unscaled = true);
    // Also ends the tween (silently) when this object is destroyed: link a tween to the
    // component whose callback it carries.
    Tween& SetLink(const Object& owner);
    Tween& OnComplete(std::function<void()> callback);
    bool IsActive() const;
    void Kill();

private:
    friend class TweenManager;
    Tween(uint32_t manager, uint32_t slot, uint32_t generation)
        : manager_(manager), slot_(slot), generation_(generation) {}
    uint32_t manager_ = 0;  // id of the manager that made it; 0 for an empty handle
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

class TweenManager final : public SceneSystem {
public:
    explicit TweenManager(SceneContext& scene);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    Tween Move(Transform& target, Vec3 end, float duration);
    Tween LocalMove(Transform& target, Vec3 end, float duration);
    Tween Rotate(Transform& target, Quat end, float duration);
    Tween LocalRotate(Transform& target, Quat end, float duration);
    Tween Scale(Transform& target, Vec3 end, float duration);
    Tween Scale(Transform& target, float end, float duration) { return Scale(target, Vec3{end, end, end}, duration); }
    Tween AnchorMove(UiRect& target, Vec2 end, float duration);
    Tween Fade(OpacityGroup& target, float alpha, float duration);

    // Ends every tween on that target, without callbacks; returns how many.
    int KillTweensOf(const Object& target);
    size_t ActiveCount() const;

    void Tick() override;

private:
    friend class Tween;
    struct Data {
        RefBase target;  // resolved in the scene's own table: a target from another scene ends it
        RefBase link;
        float start[4] = {};
        float end[4] = {};
        float turn = 0, invSinTurn = 0;  // rotations: the angle between start and end, 1/sin of it
        double elapsed = 0;  // since creation, delay included
        float delay = 0;
        float duration = 0;
        int64_t createdFrame = 0;
        int32_t loops = 1;
        uint32_t slot = 0;
        TweenProperty property = TweenProperty::Position;
        Ease ease = Ease::OutQuad;
        bool yoyo = false;
        bool unscaled = false;
        bool started = false;
        bool dead = false;
        bool hasCallback = false;
    };
    struct Slot {
        uint32_t generation = 1;
        uint32_t index = 0;  // into tweens_ while live
        bool used = false;
    };

    Tween Create(TweenProperty property, const Object& target, const float* end, int n, float duration);
    // Null for an empty, ended or killed tween, and for a handle of a manager that is gone or
    // lives on another thread; `owner` gets the manager.
    static Data* Find(const Tween& handle, TweenManager** owner = nullptr);
    void Capture(Data& t, Object& target);
    void Apply(Data& t, Object& target, float eased);
    template <bool kWide>
    void Walk();
    bool Alive(Data& t, const Object* target);
    // A live tween of the walk's current run: to be checked only (a wide walk checks with the
    // writes), or also written (its progress, then its eased value), and whether that write is
    // its last. The target is the object table's answer, null when the object is gone.
    struct Due {
        enum Step : uint8_t { kCheck, kWrite, kLast };
        Data* tween;
        Object* target;
        float value;
        Ease ease;
        Step step;
    };
    static constexpr size_t kDueRun = 64;
    // Eases the run, then writes it in order and notes the ends.
    template <bool kWide>
    void WriteDue(Due* due, size_t n);
    void Compact();

    SceneContext& scene_;
    uint32_t id_;
    std::vector<Data> tweens_;  // creation order
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<std::function<void()>> callbacks_;  // by slot
    std::vector<uint32_t> completed_;
    bool anyDead_ = false;
};

// Short forms that find the target's scene's TweenManager.
namespace Tweens {
Tween Move(Transform& target, Vec3 end, float duration);
Tween LocalMove(Transform& target, Vec3 end, float duration);
Tween Rotate(Transform& target, Quat end, float duration);
Tween LocalRotate(Transform& target, Quat end, float duration);
Tween Scale(Transform& target, float end, float duration);
Tween Scale(Transform& target, Vec3 end, float duration);
Tween AnchorMove(UiRect& target, Vec2 end, float duration);
Tween Fade(OpacityGroup& target, float alpha, float duration);
int KillTweensOf(Component& target);
inline void Kill(Tween& tween) { tween.Kill(); }
}  // namespace Tweens

}  // namespace isles
