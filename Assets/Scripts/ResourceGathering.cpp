/*
 * Searches the surroundings on a timer and turns the result into a target, a flag and a visible
 * tool. A routine begun in Start calls FindVisibleTargets, which filters the physics overlap
 * through IsVisible and hands each nearer candidate to Choose; ToolSelect then reads what Choose
 * stored. The public getters return the last search's result, so between searches they can be up
 * to one interval old.
 */
#include "ResourceGathering.h"

#include <cmath>
#include <limits>

#include "DestructibleObject.h"
#include "Enemy.h"
#include "GameManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/routines/RoutineRunner.h"
#include "platform/util/PortableMath.h"

using isles::Field;
using isles::GameObject;
using isles::Vec3;

ISLES_REGISTER_COMPONENT(ResourceGathering)

void ResourceGathering::Reflect(isles::Archive& ar) {
    Field(ar, "closestTarget", closestTarget_, isles::kState);
    Field(ar, "enemy", enemy_, isles::kState);
    Field(ar, "destructibleObject", destructibleObject_, isles::kState);
    Field(ar, "tools", tools);
    Field(ar, "axe", axe);
    Field(ar, "pickaxe", pickaxe);
    Field(ar, "sword", sword);
    Field(ar, "viewRadius", viewRadius);
    Field(ar, "viewAngle", viewAngle);
    Field(ar, "targetMask", targetMask);
    Field(ar, "obstacleMask", obstacleMask);
    Field(ar, "gathering", gathering_, isles::kState);
    Field(ar, "visibleTargets", visibleTargets_, isles::kState);
}

void ResourceGathering::Awake() {
    // Room for a crowded view when the gatherer comes to life, so its first searches grow no list.
    visibleTargets_.reserve(kListRoom);
    nearby_.reserve(kListRoom);
}

void ResourceGathering::Start() {
    manager_ = isles::FindObjectOfType<GameManager>(scene());
    isles::StartRoutine(*this, FindTargetsWithDelay(kSearchInterval));
}

// Waits before it searches, so the first result comes one interval after Start. The loop has no
// exit of its own.
isles::Routine ResourceGathering::FindTargetsWithDelay(float delay) {
    for (;;) {
        co_await isles::WaitForSeconds(delay);
        FindVisibleTargets();
    }
}

void ResourceGathering::FindVisibleTargets() {
    // Everything found last time is dropped first, so a search that finds nothing, or has no
    // physics world, ends with no target, gathering off and the tools hidden.
    visibleTargets_.clear();
    closestTarget_.Reset();
    enemy_.Reset();
    destructibleObject_.Reset();
    auto* physics = scene().Service<isles::PhysicsWorld>();
    Vec3 from = transform().position();
    float best = std::numeric_limits<float>::infinity();
    if (physics) {
        physics->OverlapSphere(from, viewRadius, nearby_, targetMask);
        for (isles::Collider* c : nearby_) {
            GameObject& target = c->gameObject();
            Vec3 to = target.transform().position();
            if (!IsVisible(from, to)) continue;
            visibleTargets_.emplace_back(&target.transform());
            // Measured to the object's position, not to its collider's surface. With a radius of
            // 5, a wide rock centred 5.5 away can still be chosen if its collider reaches into the
            // sphere.
            float distance = isles::Distance(from, to);
            if (distance < best) {  // strict: a tie keeps the one the query gave first
                Choose(target);
                best = distance;
            }
        }
    }
    gathering_ = static_cast<bool>(closestTarget_);
    Show(tools, gathering_);
    ToolSelect();
}

// Uses the physics world without a null test, so call it only where one is known to exist, as
// FindVisibleTargets does.
bool ResourceGathering::IsVisible(Vec3 from, Vec3 to) {
    Vec3 dir = (to - from).Normalized();
    // Half the opening lies on each side: a viewAngle of 90 accepts angles below 45 and refuses 45
    // itself. The negated comparison also refuses an angle that is not a number.
    if (!(isles::AngleBetween(transform().forward(), dir) < viewAngle / 2)) return false;
    float distance = isles::Distance(from, to);
    if (dir.SqrLength() == 0) return true;  // standing on it: nothing can lie between
    isles::RaycastHit hit;
    // The ray ends at the target's position, so an obstacle behind it does not hide it.
    return !scene().Service<isles::PhysicsWorld>()->Raycast(from, dir, distance, obstacleMask, hit);
}

// Sets all three references together, so nothing of a farther candidate chosen earlier in the same
// search is left behind.
void ResourceGathering::Choose(GameObject& target) {
    closestTarget_ = &target;
    destructibleObject_ = target.GetComponent<DestructibleObject>();
    // A node is a node even if it also carries an Enemy.
    enemy_ = destructibleObject_ ? nullptr : target.GetComponent<Enemy>();
}

void ResourceGathering::ToolSelect() {
    // The target is tested again because this method can also be called by itself, after the last
    // search's target has gone. A target that is neither tree, rock nor enemy shows no tool.
    DestructibleObject* node = closestTarget_ ? destructibleObject_.Get() : nullptr;
    Show(axe, node && node->type == DestructibleType::Tree);
    Show(pickaxe, node && node->type == DestructibleType::Rock);
    Show(sword, closestTarget_ && enemy_);
}

Vec3 ResourceGathering::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
    if (!angleIsGlobal) angleInDegrees += transform().eulerAngles().y;
    // Angle 0 points along +z and 90 along +x. A local angle of 60 on a character with yaw 30
    // becomes 90 and gives about (1, 0, 0).
    float a = angleInDegrees * isles::kDeg2Rad;
    return Vec3{isles::Sin(a), 0, isles::Cos(a)};
}

Enemy* ResourceGathering::enemy() const { return enemy_.Get(); }
DestructibleObject* ResourceGathering::destructibleObject() const { return destructibleObject_.Get(); }

void ResourceGathering::Show(const isles::Ref<GameObject>& tool, bool shown) {
    if (tool) tool->SetActive(shown);
}
