/*
 * Turns local position, rotation and scale into world values by folding in one parent after
 * another, and turns world positions back by undoing the parents from the root down. World setters
 * end in the local setters, whose Touch stamps a new version, drops the positions kept below and
 * tells the watches. Two marks on each transform, keptBelow_ and the watched count, let a change
 * skip subtrees with nothing to drop or tell, so hierarchy edits must keep both right.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace isles {

// Local (1, 0, 0) under an unrotated root at (10, 0, 0) with scale 2 gives 1 * 2 + 10 = 12 on x.
Vec3 Transform::WorkOutPosition() const {
    Vec3 p = localPosition_;
    for (const Transform* t = parent_; t; t = t->parent_)
        p = t->localRotation_ * Scale(p, t->localScale_) + t->localPosition_;
    keptX_ = p.x, keptY_ = p.y, keptZ_ = p.z;
    positionKept_ = true;
    // A marked ancestor has marked ancestors (marks are only ever dropped for a whole subtree).
    for (const Transform* t = parent_; t && !t->keptBelow_; t = t->parent_) t->keptBelow_ = true;
    return p;
}

Quat Transform::WorkOutRotation() const {
    Quat q = localRotation_;
    for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
    return q;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s = Scale(s, t->localScale_);
    return s;
}

// A zero divisor gives 0 instead of infinity: what a zero scale has flattened can't be recovered.
static Vec3 SafeDiv(Vec3 a, Vec3 b) {
    auto d = [](float x, float y) { return y != 0 ? x / y : 0.0f; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

void Transform::SetPosition(Vec3 world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quat world) {
    SetLocalRotation(parent_ ? parent_->rotation().Inverse() * world : world);
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 p = localRotation_ * Scale(local, localScale_) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vec3 unrotated = localRotation_.Inverse() * (p - localPosition_);
    // x / 1 is x, so a unit scale (most parents) skips the three divisions.
    return localScale_ == Vec3::One() ? unrotated : SafeDiv(unrotated, localScale_);
}

void Transform::LookAt(Vec3 worldTarget, Vec3 worldUp) {
    Vec3 dir = worldTarget - position();
    if (dir.SqrLength() == 0.0f) return;
    SetRotation(Quat::LookRotation(dir, worldUp));
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    parent_->children_.Remove(this);
    if (watchedInSubtree_) parent_->CountWatched(-watchedInSubtree_);
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
    // World values are read before the detach, since afterwards the walk would no longer pass
    // through the old parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    DetachFromParent();
    parent_ = newParent;
    if (parent_) parent_->children_.PushBack(this);
    if (parent_ && watchedInSubtree_) parent_->CountWatched(watchedInSubtree_);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        SetLocalScale(parent_ ? SafeDiv(ws, parent_->lossyScale()) : ws);
    }
    // When the world position need not stay, no setter has called Touch yet. Positions kept in the
    // subtree still come from the old parents, and the new ancestors carry no keptBelow_ mark for
    // them, so they must be dropped here.
    Touch();
    gameObject().UpdateActiveInHierarchy();  // a new parent may hide or show the subtree
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* c : children_)
        if (c->gameObject().name == childName) return c;
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    int n = static_cast<int>(sib.size());
    index = std::clamp(index, 0, n - 1);
    int cur = GetSiblingIndex();
    if (cur == index) return;
    // The index counts places after the removal: moving A to 2 in A, B, C leaves B, C and then
    // inserts at the end.
    sib.EraseAt(static_cast<size_t>(cur));
    sib.Insert(static_cast<size_t>(index), this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

thread_local constinit uint64_t transform_detail::changeClock = 1;

// Kept positions go first, so a watch that asks for position() inside TransformMoved gets the new
// one.
void Transform::TouchBelow() {
    if (keptBelow_) ForgetBelow();
    if (watchedInSubtree_) NotifyWatched();
}

void Transform::ForgetBelow() {
    keptBelow_ = false;
    for (Transform* c : children_) {
        c->positionKept_ = false;
        if (c->keptBelow_) c->ForgetBelow();
    }
}

void Transform::NotifyWatched() {
    if (watch_) watch_->TransformMoved();
    for (Transform* c : children_)
        if (c->watchedInSubtree_) c->NotifyWatched();
}

void Transform::CountWatched(int32_t delta) {
    for (Transform* t = this; t; t = t->parent_) t->watchedInSubtree_ += delta;
}

// The counts change only between no watch and some watch; swapping one watch for another leaves
// them alone.
void Transform::SetWatch(TransformWatch* w) {
    if ((watch_ != nullptr) != (w != nullptr)) CountWatched(w ? 1 : -1);
    watch_ = w;
}

uint64_t Transform::ChangeClock() { return transform_detail::changeClock; }

// Own version 5 under a parent at 9 gives 9. A change takes a higher number than those handed out
// before it on the thread, so the maximum rises whichever link of the chain changed.
uint64_t Transform::Version() const {
    uint64_t v = 0;
    for (const Transform* t = this; t; t = t->parent_) v = std::max(v, t->version_);
    return v;
}

}  // namespace isles
