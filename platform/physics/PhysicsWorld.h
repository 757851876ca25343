#pragma once
// The scene's physics (Bullet underneath; no Bullet type is visible here). A service and a system:
// colliders and rigid bodies register with it while enabled; the scene ticks it at the physics
// phase, where it advances in fixed steps of game time (none while the time scale is 0): sync
// moved transforms, step, write dynamic bodies back to their transforms, then deliver trigger
// enter/exit and collision enter messages.
//
// Queries sync moved transforms first, so they see every object where it is now.
//  - OverlapSphere: every collider on the mask that touches or lies inside the sphere (exact
//    tests; a concave mesh counts by its surface only). Results come in creation order of the
//    colliders, so they are the same for a given scene and seed.
//  - Raycast: the nearest hit within maxDistance on the mask; RaycastAll: every collider hit,
//    nearest first (ties in creation order), one hit per collider. A ray does not see a collider
//    it starts inside of or on.
//  - Both see trigger colliders unless the scene setting says otherwise or the query passes
//    QueryTriggers::Ignore.
//  - SphereCast / CapsuleCast: the first solid surface a sphere or capsule meets when swept along
//    a direction (triggers only when asked for). A surface the shape starts touching or
//    overlapping counts, at distance 0, only when the sweep moves into it.
//  - MoveAndSlide: the walkers' move. Pushes the shape out of whatever it starts in, then sweeps
//    it along the motion, stopping a skin short of each surface met and sliding along it (along
//    the crease in a corner), at most four sweeps. A surface it only grazes (an edge met along
//    its tangent) never holds it: the slide leaves it a skin outwards.
//
// Settings: a PhysicsSettings record ("physics" in the scene's settings), read once at load or
// on the first tick, whichever comes first; the setters below change a value after that.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/SceneSystem.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/RaycastHit.h"
#include "platform/util/Math.h"

namespace isles {

class Collider;
class Rigidbody;
class SceneContext;
class Transform;

enum class QueryTriggers { UseDefault, Collide, Ignore };

// The shape of a walker: a sphere, or an upright capsule `height` end to end (a height of at
// most 2 × radius is a sphere). Placed by its centre.
struct CastShape {
    float radius = 0.5f;
    float height = 0;
};

struct MoveSettings {
    LayerMask mask = LayerMask::Everything();  // what blocks; triggers never do
    float skinWidth = 0.02f;                   // the gap kept to every surface
    const Transform* ignore = nullptr;         // the walker's own object: its colliders and its children's
};

struct MoveResult {
    Vec3 position{};              // where the shape's centre ended
    Vec3 normal{};                // of the last surface met, zero when none
    Collider* collider = nullptr; // the last surface met
    bool collided = false;        // a surface was met (or the shape was pushed out of one)
    bool blocked = false;         // the shape ended short of position + motion
    bool recovered = false;       // it started inside something and was pushed out
};

class PhysicsWorld final : public SceneSystem {
public:
    // `settings` gives the scene's physics settings (asked once, at load or on the first tick).
    explicit PhysicsWorld(SceneContext& scene, std::function<PhysicsSettings()> settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void OnSceneLoaded() override;
    void Tick() override;

    Vec3 Gravity() const;
    void SetGravity(Vec3 g);
    float FixedTimestep() const;
    void SetFixedTimestep(float seconds);
    bool QueriesHitTriggers() const;
    void SetQueriesHitTriggers(bool on);

    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, const LayerMask& mask = LayerMask::Everything(),
                                         QueryTriggers triggers = QueryTriggers::UseDefault);
    // Same, into `out` (cleared first); returns the count. Saves the allocation in hot loops.
    size_t OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out,
                         const LayerMask& mask = LayerMask::Everything(),
                         QueryTriggers triggers = QueryTriggers::UseDefault);
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, const LayerMask& mask, RaycastHit& hit,
                 QueryTriggers triggers = QueryTriggers::UseDefault);
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit) {
        return Raycast(origin, direction, maxDistance, LayerMask::Everything(), hit);
    }
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                       const LayerMask& mask = LayerMask::Everything(),
                                       QueryTriggers triggers = QueryTriggers::UseDefault);

    // Sweeps. `point1`/`point2` are the centres of the capsule's end spheres (any direction).
    bool SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit& hit,
                    const LayerMask& mask = LayerMask::Everything(), QueryTriggers triggers = QueryTriggers::Ignore);
    bool CapsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, float maxDistance, RaycastHit& hit,
                     const LayerMask& mask = LayerMask::Everything(), QueryTriggers triggers = QueryTriggers::Ignore);
    // Moves `shape`, centred at `position`, by `motion` (see the top of this file).
    MoveResult MoveAndSlide(Vec3 position, const CastShape& shape, Vec3 motion, const MoveSettings& settings = {});

    // Brings Bullet up to date with moved transforms and changed colliders (queries do it).
    void SyncTransforms();
    // Steps run so far (tests use it to reason about fixed steps).
    int64_t StepCount() const;
    // Bodies handed to Bullet as a compound shape: more than one solid collider, or a collider on a
    // child object that moved against its body (tests and benchmarks watch it).
    int CompoundBodies() const;

    // Called by colliders and bodies.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ColliderChanged(Collider& c);  // trigger flag switched
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);
    void BodyChanged(Rigidbody& b);     // kinematic, gravity, mass, damping switched

    struct Impl;
    // For platform/physics and its tests (PhysicsInternal.h reaches Bullet's objects through it).
    Impl& Internals() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace isles
