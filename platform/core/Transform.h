#pragma once
// Position, rotation and scale of an object relative to its parent, and the object's place among
// its siblings. World values are derived on demand by walking the parents.
#include <string_view>
#include <vector>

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

class Transform final : public Component {
    ISLES_COMPONENT(Transform)
public:
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; Touch(); }
    void SetLocalRotation(Quat q) { localRotation_ = q.Normalized(); Touch(); }
    void SetLocalScale(Vec3 s) { localScale_ = s; Touch(); }
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 deg) { SetLocalRotation(Quat::Euler(deg)); }

    Vec3 position() const;
    Quat rotation() const;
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
    const std::vector<Transform*>& children() const { return children_; }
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
    void Touch();
    void DetachFromParent();
    void CountWatched(int64_t delta);  // on this transform and every ancestor
    void NotifyWatched();

    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t version_ = 1;
    TransformWatch* watch_ = nullptr;
    int64_t watchedInSubtree_ = 0;  // watched transforms here and below
};

}  // namespace isles
