#pragma once
// Turning for walkers on the ground: yaw angles of directions in the x-z plane, and an agent's
// turn towards where it walks at its angular speed (both navigation backends turn agents so).
#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/util/Math.h"
#include "platform/util/PortableMath.h"

namespace isles::nav_detail {

inline float YawDegrees(Vec3 dir) { return Atan2(dir.x, dir.z) * kRad2Deg; }

inline float WrapDegrees(float d) {
    d = std::fmod(d + 180.0f, 360.0f);
    if (d < 0) d += 360.0f;
    return d - 180.0f;
}

// Turns `t` about y towards the horizontal part of `velocity`, at most `degreesPerSecond` × dt;
// a walker that barely moves keeps its heading.
inline void TurnTowards(Transform& t, Vec3 velocity, float degreesPerSecond, float dt) {
    Vec3 flat{velocity.x, 0, velocity.z};
    if (flat.SqrLength() <= 0.01f || degreesPerSecond <= 0) return;
    Vec3 f = t.forward();
    float current = (f.x * f.x + f.z * f.z) > 1e-8f ? YawDegrees(f) : 0.0f;
    float delta = WrapDegrees(YawDegrees(flat) - current);
    float step = degreesPerSecond * dt;
    t.SetRotation(Quat::FromYaw(current + std::clamp(delta, -step, step)));
}

}  // namespace isles::nav_detail
