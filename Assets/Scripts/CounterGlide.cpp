/*
 * A stateless easing step: the caller keeps the shown amount between frames.
 */
#include "CounterGlide.h"

#include <algorithm>
#include <cmath>

float CounterGlide::Step(float shown, float target, float dt) {
    if (shown == target) return shown;
    // A dt of 0.05 closes half the gap; from 0.1 up the clamp prevents overshoot.
    shown += (target - shown) * std::clamp(dt * kRate, 0.0f, 1.0f);
    return std::fabs(shown - target) < kSnapDistance ? target : shown;
}
