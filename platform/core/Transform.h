#pragma once
// Position, rotation and scale of an object relative to its parent, and the object's place among
// its siblings. World values are derived on demand by walking the parents; the world position is
// kept once worked out, until this transform or an ancestor changes (see position()).
#include <string_view>
#include <vector>

#include "platform/core/ChildList.h"
#include "platform/core/Component.h"
#include "platform/util/Math.h"

namespace isles {

// A service that mirrors transforms (physics) hangs one of these on each transform it follows and
// hears of every change to that transform or to an ancestor, so it can skip everything that did not
// move. Subtrees with nothing watched cost nothing extra when they change.
class TransformWatch {
public:
    virtual void TransformMoved() = 0;

protected:
    ~TransformWatch() = default;
};

namespace transform_detail {
// The latest version handed out on this thread (Transform::ChangeClock).
extern thread_local constinit uint64_t changeClock;
}  // namespace transform_detail

class Transform final : public Component {
    ISLES_COMPONENT(Transform)
public:
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; Touch(); }
    // A turn or a rescale moves everything below, but not this transform's own world position.
    void SetLocalRotation(Quat q) { localRotation_ = q.Normalized(); Touch(false); }
    void SetLocalScale(Vec3 s) { localScale_ = s; Touch(false); }
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 deg) { SetLocalRotation(Quat::Euler(deg)); }

    // Kept from the last walk until this transform or an ancestor changes, so it is always the
    // walk's own result, bit for bit. Working it out writes the kept copy: like every other use of
    // a scene's objects, only the scene's thread may call it (the navigation worker reads its own
    // copies of the geometry, never a transform).
    Vec3 position() const {
        if (!parent_) return localPosition_;
        return positionKept_ ? Vec3{keptX_, keptY_, keptZ_} : WorkOutPosition();
    }
    Quat rotation() const { return parent_ ? WorkOutRotation() : localRotation_; }
    Vec3 lossyScale() const;
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    void LookAt(Vec3 worldTarget, Vec3 worldUp = Vec3::Up());
    void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(Vec3 eulerDeg) { SetLocalRotation(localRotation_ * Quat::Euler(eulerDeg)); }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    Transform* Find(std::string_view childName) const;  // direct children only
    const ChildList& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the sibling range
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& other) const;  // true for itself too
    Transform* root();

    // Changes whenever this transform or an ancestor changes; lets services skip unmoved objects.
    uint64_t Version() const;
    // The latest version handed out on this thread: unchanged means no transform moved since.
    static uint64_t ChangeClock();
    // One watch per transform (nullptr to stop); see TransformWatch.
    void SetWatch(TransformWatch* w);
    TransformWatch* watch() const { return watch_; }

private:
    friend class GameObject;
    // Inline: a tween writes a transform each frame, and most have nothing below to tell.
    void Touch(bool positionMoved = true) {
        version_ = ++transform_detail::changeClock;
        if (positionMoved) positionKept_ = false;
        if (keptBelow_ || watchedInSubtree_) TouchBelow();
    }
    void TouchBelow();
    Vec3 WorkOutPosition() const;
    Quat WorkOutRotation() const;  // walks the parents
    // Drops every kept world position below this transform (this one's own stays).
    void ForgetBelow();
    void DetachFromParent();
    void CountWatched(int32_t delta);  // on this transform and every ancestor
    void NotifyWatched();

    // Laid out so that a change reads and writes the very memory it did before positions were
    // kept, and the size stays the same: a wide tween walk is bound by memory, and one more cache
    // line per change, or a size that shifts objects against the lines, costs it a third. So the
    // kept position sits in three gaps (never read by a change), the flags beside the watch count
    // that every change reads, and the child list is a short one.
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    mutable float keptX_ = 0;  // the kept world position, when positionKept_
    Transform* parent_ = nullptr;
    ChildList children_;
    mutable float keptY_ = 0, keptZ_ = 0;
    uint64_t version_ = 1;
    TransformWatch* watch_ = nullptr;
    int32_t watchedInSubtree_ = 0;  // watched transforms here and below
    mutable bool positionKept_ = false;  // keptX_.. are the walk's result as things stand
    // Some transform below may keep its world position: a change here must reach it. Set on the
    // whole way up when a position is kept, cleared when a change drops everything below.
    mutable bool keptBelow_ = false;
};

}  // namespace isles
