#pragma once
// The physics tuning a scene file gives under "settings.physics", as a field list: the loader
// checks types and ranges, the world reads the record. The defaults here are the world's.
#include <optional>

#include "platform/core/Reflect.h"
#include "platform/util/Math.h"

namespace isles {

struct PhysicsSettings {
    Vec3 gravity{0, -9.81f, 0};
    // Seconds per fixed step; unset, the steps follow the scene's Time::fixedDeltaTime.
    std::optional<float> fixedTimestep;
    int maxStepsPerFrame = 8;
    bool queriesHitTriggers = true;

    void Reflect(Archive& ar) {
        Field(ar, "gravity", gravity);
        // A step much shorter than a millisecond would run thousands of steps a frame.
        Field(ar, "fixedTimestep", fixedTimestep, Range{0.001, 1});
        Field(ar, "maxStepsPerFrame", maxStepsPerFrame, Range{1, 100});
        Field(ar, "queriesHitTriggers", queriesHitTriggers);
    }
};

}  // namespace isles
