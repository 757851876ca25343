/*
 * Builds and tears down an object around its transform, which the constructor puts first in
 * components_ and the destructor releases last. Activation changes run from SetActive through a
 * recursive refresh of the subtree, and then reach the scene as one batch.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/SceneContext.h"
#include "platform/util/ScratchList.h"

namespace isles {

// Wires the transform by hand instead of through Attach, so OnComponentAdded is not called for it.
GameObject::GameObject(SceneContext& scene, std::string n) : name(std::move(n)), scene_(&scene) {
    scene.objects_.Add(*this);
    auto t = std::make_unique<Transform>();
    scene.objects_.Add(*t);
    t->kind_ = &scene.index_.KindOf(*t);
    t->gameObject_ = this;
    t->transform_ = t.get();
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components go first, newest first, while the transform is still there.
    while (components_.size() > 1) components_.pop_back();
    transform_->DetachFromParent();
    // Surviving children become roots, so none keeps a pointer to the dead parent.
    for (Transform* c : transform_->children_) {
        c->parent_ = nullptr;
        c->positionKept_ = false;  // what was kept below it went through this object
        if (c->keptBelow_) c->ForgetBelow();
    }
    components_.clear();
}

Component& GameObject::Attach(std::unique_ptr<Component> c) {
    scene_->objects_.Add(*c);
    c->kind_ = &scene_->index_.KindOf(*c);
    c->gameObject_ = this;
    c->transform_ = transform_;
    Component& ref = *c;
    components_.push_back(std::move(c));
    if (!isTemplate_) scene_->OnComponentAdded(ref);
    return ref;
}

std::unique_ptr<Component> GameObject::DetachComponent(Component& c) {
    for (auto it = components_.begin(); it != components_.end(); ++it) {
        if (it->get() == &c) {
            // Ownership moves out before the erase, so the component outlives its place in the
            // list.
            auto out = std::move(*it);
            components_.erase(it);
            return out;
        }
    }
    return nullptr;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    UpdateActiveInHierarchy();
}

void GameObject::UpdateActiveInHierarchy() {
    ScratchList<GameObject*>::Lease changed(ScratchList<GameObject*>::ForThread());
    // Gathers every change before notifying, so the whole subtree's flags are settled when the
    // scene first hears of one.
    RefreshActive(*changed);
    if (isTemplate_) return;
    for (GameObject* go : *changed) scene_->OnActiveChanged(*go);
}

void GameObject::RefreshActive(std::vector<GameObject*>& changed) {
    Transform* p = transform_->parent();
    // A child with activeSelf_ true under an inactive parent gets false here.
    bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        if (!now) ++deactivations_;
        changed.push_back(this);
    }
    // Children read this object's activeInHierarchy_, so it must be updated before descending.
    for (Transform* c : transform_->children()) c->gameObject().RefreshActive(changed);
}

}  // namespace isles
