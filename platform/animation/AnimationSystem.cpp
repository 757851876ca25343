#include "platform/animation/AnimationSystem.h"

#include <algorithm>

#include "platform/animation/Animator.h"

namespace isles {

void AnimationSystem::Register(Animator& a) {
    RefBase ref(&a);
    if (std::find(animators_.begin(), animators_.end(), ref) == animators_.end()) animators_.push_back(ref);
}

void AnimationSystem::Unregister(Animator& a) {
    RefBase ref(&a);
    std::erase_if(animators_, [&](const RefBase& r) { return r == ref; });
}

void AnimationSystem::OnSceneLoaded() {
    // An animator on an object not shown yet wakes when a reveal shows it. Its object's operation
    // tables (what its events call) are made now, with the scene, not in the frame of the reveal;
    // and the lists have room for every animator.
    size_t count = 0;
    for (Component* c : scene_.AllComponents()) {
        auto* a = dynamic_cast<Animator*>(c);
        if (!a) continue;
        ++count;
        if (!a->Life().awoken)
            for (auto& k : a->gameObject().Components()) k->PrepareOperations();
    }
    animators_.reserve(count);
    walk_.reserve(count);
}

void AnimationSystem::Tick() {
    std::erase_if(animators_, [](const RefBase& r) { return !r; });
    float dt = scene_.GetTime().deltaTime;
    // Events may enable or disable animators: walk a copy.
    walk_.assign(animators_.begin(), animators_.end());
    for (const RefBase& r : walk_) {
        auto* a = static_cast<Animator*>(r.GetObject());
        if (a && !a->IsDestroying() && a->IsActiveAndEnabled()) a->Advance(dt);
    }
}

}  // namespace isles
