#pragma once
// How the autoplay bot walks: over the navmesh to a point, corner after corner, and straight at
// the point for the last stretch (rocks and trees carve holes into the navmesh, so the point the
// bot wants to reach may lie just off it). The player walks wherever the stick points, water
// included, so the path is what keeps it on the islands and bridges. It plans again every second
// and tells when it has made no headway for a while, so the bot can give up on a goal.
#include <vector>

#include "platform/util/Math.h"

namespace isles {

class NavigationWorld;

class AutoPlayRoute {
public:
    static constexpr float kReplanSeconds = 1.0f;
    static constexpr float kStuckSeconds = 5.0f;
    static constexpr float kDirectRange = 2.5f;  // this close, walk straight at the goal

    void Reset();
    // The stick's axes for this frame: towards `goal` from `from`, none once within `arrive` of it.
    Vec2 Steer(const NavigationWorld* nav, Vec3 from, Vec3 goal, float arrive, double now);
    // No step closer to the goal, along the path, for kStuckSeconds.
    bool Stuck(double now) const { return now - bestAt_ > kStuckSeconds; }

private:
    // Plans the path; true when `goal` is a new one (not the last goal planned again).
    bool Plan(const NavigationWorld* nav, Vec3 from, Vec3 goal, double now);
    static float Flat(Vec3 a, Vec3 b);

    std::vector<Vec3> corners_;
    std::vector<float> after_;  // the path's length from each corner to the goal
    size_t next_ = 0;
    Vec3 goal_{};
    bool planned_ = false;
    double plannedAt_ = 0;
    float best_ = 0;
    double bestAt_ = 0;
};

}  // namespace isles
