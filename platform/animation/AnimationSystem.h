#pragma once
// Advances the scene's enabled animators, in the order they were enabled, at step 6 of the frame
// (after navigation), on game time.
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/SceneContext.h"
#include "platform/core/SceneSystem.h"

namespace isles {

class Animator;

class AnimationSystem final : public SceneSystem {
public:
    explicit AnimationSystem(SceneContext& scene) : scene_(scene) {}
    void Tick() override;
    void OnSceneLoaded() override;
    void Register(Animator& a);
    void Unregister(Animator& a);

private:
    SceneContext& scene_;
    std::vector<RefBase> animators_;
    std::vector<RefBase> walk_;  // Tick's copy, kept so a frame allocates nothing
};

}  // namespace isles
