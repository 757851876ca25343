#pragma once
// Internal to platform/physics: the Bullet side of colliders and bodies. Never include this from
// a public header.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace isles {
class SceneContext;
}

namespace isles::physics_detail {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// Filter groups: who may touch whom in Bullet. Static–static pairs never meet.
enum Group : int {
    kStatic = 1,         // static solid colliders
    kStaticTrigger = 2,  // static trigger colliders
    kDynamic = 4,        // dynamic bodies
    kKinematic = 8,      // kinematic bodies
    kMovingTrigger = 16, // trigger colliders that belong to a body
};
int MaskFor(int group);

// userIndex of a Bullet object: what its userPointer is.
enum ObjectKind : int { kKindNone = 0, kKindCollider = 1, kKindBody = 2 };

struct BodyState;

// A built Bullet shape for one collider, plus what the exact overlap test needs.
struct BuiltShape {
    ShapeKind kind = ShapeKind::Box;
    bool convexMesh = false;
    std::unique_ptr<btCollisionShape> shape;          // what Bullet uses (scaled)
    std::unique_ptr<btBvhTriangleMeshShape> bvh;      // concave meshes: the unscaled tree
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<btScalar> vertices;                   // mesh copy the Bullet array points into
    std::vector<int> indices;
    // Scaled dimensions in the collider frame (origin at the world centre, object rotation).
    btVector3 halfExtents{0.5f, 0.5f, 0.5f};
    float radius = 0.5f;
    float halfSegment = 0;  // capsule: half the distance between the cap centres
    int axis = 1;
    float volume = 1;
    // What it was built from.
    btVector3 scale{1, 1, 1};
    uint64_t shapeVersion = 0;
    bool attachedToBody = false;
};

struct ColliderState {
    Collider* collider = nullptr;
    Ref<Collider> ref;
    uint64_t sequence = 0;
    size_t index = 0;  // place in the world's list
    BuiltShape shape;
    // Where it lives in Bullet: its own object (static, or a trigger) or a child of a body.
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btCollisionObject> spareObject;  // the last object, out of the world, kept for reuse
    BodyState* body = nullptr;  // set for compound children and for triggers moving with a body
    int childIndex = -1;        // index in the body's compound, -1 when it has its own object
    btQuaternion childRotation = btQuaternion::getIdentity();  // of its child transform in the compound, worked out once
    int group = 0;
    bool moved = false;         // its transform (or an ancestor) changed since the last sync
    bool needsAttach = true;
    bool trigger = false;       // as built
    bool awakeStatic = false;
};

struct BodyState {
    Rigidbody* rb = nullptr;
    Ref<Rigidbody> ref;
    uint64_t sequence = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;      // for a body with no solid colliders
    std::vector<ColliderState*> solids;              // compound children, in order
    std::vector<ColliderState*> triggers;            // trigger colliders moving with the body
    btVector3 com{0, 0, 0};                          // centre of mass in the object's frame
    btVector3 inertia{1, 1, 1};             // per unit mass
    btVector3 preVelocity{0, 0, 0};         // before the current step (collision messages)
    size_t index = 0;                       // place in the world's list
    bool moved = false;                     // its transform (or an ancestor) changed since the last sync
    bool compoundDirty = true;
    // One solid collider, centred on the body and not turned against it: Bullet gets that
    // collider's own shape instead of the compound. A sphere's bounds then survive a turn, so
    // turning a body does not move its broadphase leaf. The compound is still built (one child,
    // identity transform) so queries pose every solid the same way.
    bool plain = false;
    bool inWorld = false;
    bool kinematic = false;  // as in Bullet
    int group = 0;
};

// What the world follows on one transform: the colliders and the body on its object. The
// transform calls it whenever it or an ancestor changes, which flags them and queues the entry,
// so a sync visits only what moved.
struct TransformEntry final : TransformWatch {
    Transform* transform = nullptr;
    size_t slot = 0;  // place in the world's list of followed transforms
    std::vector<ColliderState*> colliders;
    BodyState* body = nullptr;
    std::vector<TransformEntry*>* queue = nullptr;
    bool queued = false;
    void TransformMoved() override {
        if (body) body->moved = true;
        for (ColliderState* c : colliders) c->moved = true;
        if (!queued) {
            queued = true;
            queue->push_back(this);
        }
    }
};

// Shape building and exact tests (PhysicsShapes.cpp).
void BuildShape(const ColliderShape& desc, const btVector3& scale, bool attachedToBody, BuiltShape& out);
// Whether a sphere (world centre, radius) touches or overlaps the shape posed at `pose`.
bool SphereTouches(const BuiltShape& shape, const btTransform& pose, const btVector3& center, float radius);
// Exact ray test against a built shape posed at `pose`: `dir` is a unit vector, hits within
// [0, length] count, and a ray that starts inside (or on) the shape does not hit it.
// Returns false for concave meshes, which Bullet's triangle ray test handles.
enum class RayAnswer { Miss, Hit, AskBullet };
RayAnswer RayTest(const BuiltShape& shape, const btTransform& pose, const btVector3& from, const btVector3& dir,
                  float length, float& t, btVector3& normal);
// World-space triangles of a built shape posed at `pose`.
void AppendTriangles(const BuiltShape& shape, const btTransform& pose, std::vector<Vec3>& verts,
                     std::vector<int>& indices);

}  // namespace isles::physics_detail

namespace isles::physics_detail {

// Sweeps and the character move (ShapeCast.cpp). The filter picks colliders by layer, trigger
// flag, and skips the walker's own subtree.
struct SweepFilter {
    uint32_t bits = 0xffffffffu;
    bool triggers = false;
    const Transform* ignore = nullptr;
    // Inline: the walkers' box check asks it for every leaf it meets.
    bool Passes(const ColliderState& st) const {
        int layer = st.collider->gameObject().layer;
        if (layer < 0 || layer > 31 || !((bits >> layer) & 1u)) return false;
        if (st.trigger && !triggers) return false;
        return !ignore || !st.collider->transform().IsChildOf(*ignore);
    }
};
struct SweepHit {
    ColliderState* st = nullptr;
    float distance = 0;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 1, 0};  // from the surface towards the swept shape
};
// The first surface `shape` (posed at `from`) meets moving along unit `dir` within `distance`.
// `skipClear`: a sphere's sweep and overlap tests leave out, before Bullet's narrowphase, every
// solid an exact distance test finds clear of them (the answers are the same; tests compare
// them with `false`, which asks Bullet about every solid the filter lets through).
bool Sweep(btCollisionWorld& world, const btConvexShape& shape, const btTransform& from, const btVector3& dir,
           float distance, const SweepFilter& filter, SweepHit& hit, bool skipClear = true);
MoveResult SlideMove(btCollisionWorld& world, Vec3 position, const CastShape& shape, Vec3 motion,
                     const SweepFilter& filter, float skin, bool skipClear = true);
RaycastHit ToRaycastHit(const SweepHit& h);
// Whether the broadphase holds a leaf that meets the box [lo, hi] and whose object has a collider
// the filter lets through: the walkers' check that a move meets nothing (tests hold it against
// the broadphase's own box query).
bool AnyPassingInBox(btBroadphaseInterface& broadphase, const btVector3& lo, const btVector3& hi,
                     const SweepFilter& filter);

// The world's broadphase (tests compare it between worlds) and its Bullet world (tests query it).
const btBroadphaseInterface& BroadphaseOf(PhysicsWorld& world);
btCollisionWorld& CollisionWorldOf(PhysicsWorld& world);
// A body's angular velocity (a kinematic body's is worked out when asked for: see SteppedWorld).
const btVector3& AngularVelocityOf(PhysicsWorld& world, btRigidBody& body);

// A collider's frame in the world: its object's rotation, at its (scaled) centre.
btTransform ColliderPose(const Collider& c);
// A body's object frame (rotation and position, no scale).
btTransform ObjectPose(const Transform& t);

}  // namespace isles::physics_detail
