#pragma once
// The frame clock. Game time runs at `timeScale`; unscaled time is the real time the driver fed in.
#include <cstdint>

namespace isles {

struct Time {
    float deltaTime = 0;          // game seconds of this frame (real seconds × timeScale)
    float unscaledDeltaTime = 0;  // real seconds of this frame
    double time = 0;              // game seconds since the scene started
    double unscaledTime = 0;      // real seconds since the scene started
    float timeScale = 1;
    int64_t frameCount = 0;       // frames begun so far; the first frame is 1
    float fixedDeltaTime = 0.02f; // physics step, game seconds
};

// Deadlines compare with this slack so that ten steps of 0.1 s count as one second.
constexpr double kTimeEpsilon = 1e-5;

}  // namespace isles
