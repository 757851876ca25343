#pragma once
// How the game tests let time pass: whole frames of `dt` real seconds, as many as come nearest to
// `seconds`.
#include "platform/scene/Scene.h"

namespace game_test {

inline void StepFrames(isles::Scene& scene, float seconds, float dt) {
    for (int i = 0, n = static_cast<int>(seconds / dt + 0.5f); i < n; ++i) scene.Tick(dt);
}

}  // namespace game_test
