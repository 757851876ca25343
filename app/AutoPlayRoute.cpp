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

bool AutoPlayRoute::Plan(const NavigationWorld* nav, Vec3 from, Vec3 goal, double now) {
    bool newGoal = !planned_ || Flat(goal, goal_) > 0.5f;
    corners_.clear();
    after_.clear();
    next_ = 0;
    Vec3 start, end;
    if (nav && nav->SamplePosition(from, 3, start) && nav->SamplePosition(goal, 3, end) &&
        nav->FindPath(start, end, corners_)) {
        next_ = 1;  // the first corner is where we stand
        // after_[i]: the walk from corner i on to the goal.
        after_.resize(corners_.size());
        float rest = Flat(corners_.back(), goal);
        for (size_t i = corners_.size(); i-- > 0;) {
            after_[i] = rest;
            if (i > 0) rest += Flat(corners_[i - 1], corners_[i]);
        }
    } else {
        corners_.clear();
    }
    goal_ = goal;
    planned_ = true;
    plannedAt_ = now;
    return newGoal;
}

Vec2 AutoPlayRoute::Steer(const NavigationWorld* nav, Vec3 from, Vec3 goal, float arrive, double now) {
    float distance = Flat(from, goal);
    bool newGoal = false;
    if (!planned_ || Flat(goal, goal_) > 0.5f || now - plannedAt_ >= kReplanSeconds)
        newGoal = Plan(nav, from, goal, now);
    if (distance > kDirectRange && !corners_.empty())
        while (next_ < corners_.size() && Flat(from, corners_[next_]) < 0.3f) ++next_;
    // Headway is counted along the path: the way to a far island often leads away from it first
    // (round by the bridges), and a straight-line measure called that being stuck.
    float left = distance > kDirectRange && next_ < corners_.size()
                     ? Flat(from, corners_[next_]) + after_[next_]
                     : distance;
    if (newGoal) {
        best_ = left;
        bestAt_ = now;
    } else if (left < best_ - 0.25f) {
        best_ = left;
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
        if (next_ < corners_.size()) towards = corners_[next_];
    }
    float dx = towards.x - from.x, dz = towards.z - from.z;
    float length = Hypot(dx, dz);
    if (length < 1e-4f) return {0, 0};
    return {dx / length, dz / length};
}

}  // namespace isles
