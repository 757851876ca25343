/*
 * Throws a rock on a ballistic arc whose flight time is fixed first and whose launch speed follows
 * from it. UpdateProjectile checks the setup, places the marker, solves for the velocity, draws
 * the arc and spawns the rock. The velocity passes to the spawn step through velocity_, so it has
 * to be computed before that step. Solver and drawn line read the same launch point and gravity,
 * which makes the line lead to the point the solver aimed at.
 */
#include "ProjectileManager.h"

#include <algorithm>
#include <cmath>

#include "Enemy.h"
#include "PlayerManager.h"
#include "Projectile.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/LineRenderer.h"
#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"

using namespace isles;

ISLES_REGISTER_COMPONENT(ProjectileManager)

namespace {
constexpr float kEarthGravity = 9.81f;
}

void ProjectileManager::Reflect(Archive& ar) {
    Field(ar, "enemy", enemy_, kState);
    Field(ar, "Pointer", Pointer);
    Field(ar, "lineRenderer", lineRenderer);
    Field(ar, "lineSegment", lineSegment);
    Field(ar, "PointerHight", PointerHight);
    Field(ar, "player", player_, kState);
    Field(ar, "velocity", velocity_, kState);
    Field(ar, "projectileInitialPosition", projectileInitialPosition);
    Field(ar, "projectilePrefab", projectilePrefab);
    Field(ar, "rock", rock);
}

void ProjectileManager::Operations(OperationTable& ops) {
    ops.Add("PickUpProjectile", [this] { PickUpProjectile(); });
    ops.Add("UpdateProjectile", [this] { UpdateProjectile(); });
}

void ProjectileManager::Awake() {
    // The aiming line's points are set at the first Start; their room is made as the thrower wakes.
    if (lineRenderer && lineSegment >= 0) lineRenderer->points.reserve(static_cast<size_t>(lineSegment) + 1);
}

void ProjectileManager::Start() {
    player_ = PlayerManager::PlayerTransform(scene());
    enemy_ = GetComponent<Enemy>();
    // A line of 50 segments has 51 points, one more than its segments.
    if (lineRenderer) lineRenderer->SetPositionCount(lineSegment + 1);
    HideRock();
}

void ProjectileManager::PickUpProjectile() {
    if (rock) rock->SetActive(true);
}

void ProjectileManager::HideRock() {
    if (rock) rock->SetActive(false);
}

void ProjectileManager::UpdateProjectile() {
    // The hand is emptied before the checks, so a throw that is refused does not leave the rock in
    // it.
    HideRock();
    if (!player_) {
        Log::Error(Format("ProjectileManager on {0}: no player to throw at", gameObject().name));
        return;
    }
    // CalculateVelocity divides by this time, so 0 must not get through; the negated test refuses
    // NaN as well.
    if (!(PointerHight > 0)) {
        Log::Error(Format("ProjectileManager on {0}: PointerHight is {1}; a throw needs a flight time above 0",
                          gameObject().name, PointerHight));
        return;
    }
    Vec3 target = PlaceMarker(player_->position());
    velocity_ = CalculateVelocity(target, LaunchPoint(), PointerHight);
    Visualize(velocity_, target);
    SpawnProjectile();
}

// The marker grows in where the player stands now; the throw lands on it even without one.
Vec3 ProjectileManager::PlaceMarker(Vec3 at) {
    if (!Pointer) {
        Log::Warning(Format("ProjectileManager on {0}: no Pointer; the throw lands unmarked", gameObject().name));
        return at;
    }
    GameObject* marker = scene().Instantiate(*Pointer, at, Quat{});
    if (!marker) return at;
    // Scale zero gives the tween its starting size. The marker is full grown after 1 s and is
    // removed after 2 s, however long the flight lasts.
    marker->transform().SetLocalScale(Vec3{});
    Tweens::Scale(marker->transform(), 1.0f, kMarkerGrowSeconds);
    scene().Destroy(*marker, kMarkerSeconds);
    return marker->transform().position();
}

// `height` is a time. Horizontal speed is distance over time; the vertical one solves d.y = v * t
// - g * t * t / 2 for v. With gravity 10 and 2 s to a target 6 ahead and 2 below, the speeds are 3
// forward and -1 + 10 = 9 up.
Vec3 ProjectileManager::CalculateVelocity(Vec3 target, Vec3 origin, float height) const {
    Vec3 d = target - origin;
    Vec3 h{d.x, 0, d.z};
    float s = h.Length();
    float horizontalSpeed = s / height;
    float verticalSpeed = d.y / height + 0.5f * Gravity() * height;
    // A target straight above or below has no horizontal direction; zero replaces a division by a
    // length near 0.
    Vec3 direction = s > kNormalizeEpsilon ? h / s : Vec3{};
    return {direction.x * horizontalSpeed, verticalSpeed, direction.z * horizontalSpeed};
}

// The same motion run forwards: launched at 3 forward and 9 up under gravity 10, the rock is 3
// ahead and 9 - 5 = 4 higher after 1 s.
Vec3 ProjectileManager::CalculatePosInTime(Vec3 vo, float height) const {
    Vec3 p0 = LaunchPoint();
    return {p0.x + vo.x * height, p0.y + vo.y * height - 0.5f * Gravity() * height * height,
            p0.z + vo.z * height};
}

// The last point is the marker itself, not computed, so the line ends exactly on it.
void ProjectileManager::Visualize(Vec3 vo, Vec3 finalPos) {
    if (!lineRenderer) return;
    // A negative count is treated as 0. The loop is then skipped, so its division never meets 0,
    // and only the end point is set.
    int segments = std::max(lineSegment, 0);
    lineRenderer->SetPositionCount(segments + 1);
    for (int i = 0; i < segments; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(segments) * PointerHight;
        lineRenderer->SetPosition(i, CalculatePosInTime(vo, t));
    }
    lineRenderer->SetPosition(segments, finalPos);
}

void ProjectileManager::SpawnProjectile() {
    if (!projectilePrefab) {
        Log::Error(Format("ProjectileManager on {0}: no projectilePrefab to throw", gameObject().name));
        return;
    }
    GameObject* thrown = scene().Instantiate(*projectilePrefab, LaunchPoint(), Quat{});
    if (!thrown) return;
    thrown->transform().SetRotation(Quat::LookRotation(velocity_, Vec3::Up()));
    // Damage is copied at launch, so a later change to the enemy does not reach a rock in flight.
    // Without an Enemy it is 0.
    if (auto* projectile = thrown->GetComponent<Projectile>())
        projectile->damage = enemy_ ? enemy_->weaponDamage : 0;
    auto* body = thrown->GetComponent<Rigidbody>();
    if (!body) {
        Log::Error(Format("ProjectileManager on {0}: the thrown {1} has no Rigidbody", gameObject().name, thrown->name));
        return;
    }
    // A kinematic body is not moved by velocity or forces, so this has to come before the launch
    // calls.
    body->SetKinematic(false);
    body->SetVelocity(velocity_);
    body->AddForceAtPosition(Vec3::Forward(), transform().position() * kForceOffsetFactor);
    body->AddTorque(kSpinTorque);
}

// The size of the physics gravity, read at each use so a scene's own gravity shapes the arc.
float ProjectileManager::Gravity() const {
    auto* physics = scene().Service<PhysicsWorld>();
    // The formulas subtract gravity themselves and need its size, so a y of -9.81 becomes 9.81.
    // The constant serves only when the scene has no physics world.
    return std::fabs(physics ? physics->Gravity().y : -kEarthGravity);
}

Vec3 ProjectileManager::LaunchPoint() const {
    return projectileInitialPosition ? projectileInitialPosition->position() : transform().position();
}
