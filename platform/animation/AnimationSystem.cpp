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
