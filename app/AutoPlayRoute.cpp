#include "app/AutoPlayRoute.h"

#include <cmath>

#include "platform/navigation/NavigationWorld.h"
#include "platform/util/PortableMath.h"

namespace isles {

void AutoPlayRoute::Reset() {
    planned_ = false;
    corners_.clear();
}

float AutoPlayRoute::Flat(Vec3 a, Vec3 b) { return Hypot(a.x - b.x, a.z - b.z); }

void AutoPlayRoute::Plan(const NavigationWorld* nav, Vec3 from, Vec3 goal, double now) {
    bool newGoal = !planned_ || Flat(goal, goal_) > 0.5f;
    corners_.clear();
    next_ = 0;
    Vec3 start, end;
    if (nav && nav->SamplePosition(from, 3, start) && nav->SamplePosition(goal, 3, end) &&
        nav->FindPath(start, end, corners_))
        next_ = 1;  // the first corner is where we stand
    else
        corners_.clear();
    goal_ = goal;
    planned_ = true;
    plannedAt_ = now;
    if (newGoal) {
        best_ = Flat(from, goal);
        bestAt_ = now;
    }
}

Vec2 AutoPlayRoute::Steer(const NavigationWorld* nav, Vec3 from, Vec3 goal, float arrive, double now) {
    float distance = Flat(from, goal);
    if (!planned_ || Flat(goal, goal_) > 0.5f || now - plannedAt_ >= kReplanSeconds) Plan(nav, from, goal, now);
    if (distance < best_ - 0.25f) {
        best_ = distance;
        bestAt_ = now;
    }
    if (distance <= arrive) {
        bestAt_ = now;  // standing where it wanted to be is headway too
        return {0, 0};
    }
    Vec3 towards = goal;
    if (distance > kDirectRange) {
        // Without a path (the goal is on land not yet joined to ours) the bot stays put rather
        // than walk over the water.
        if (corners_.empty()) return {0, 0};
        while (next_ < corners_.size() && Flat(from, corners_[next_]) < 0.3f) ++next_;
        if (next_ < corners_.size()) towards = corners_[next_];
    }
    float dx = towards.x - from.x, dz = towards.z - from.z;
    float length = Hypot(dx, dz);
    if (length < 1e-4f) return {0, 0};
    return {dx / length, dz / length};
}

}  // namespace isles
