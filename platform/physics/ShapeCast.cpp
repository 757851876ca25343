// Sweeps of a sphere or capsule through the world, and the walkers' collide-and-slide move built
// on them. Bullet's convex sweep does the geometry; we filter per collider (a body's colliders one
// by one) the way the ray and overlap queries do.
#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/TreeWalkStack.h"

namespace isles::physics_detail {

namespace {

constexpr int kMaxSweeps = 4;
constexpr int kMaxRecoveryPasses = 4;
constexpr float kMinDepth = 1e-4f;    // shallower overlaps are left to the sweeps
constexpr float kMinMotion = 1e-6f;
constexpr float kBlockedSlack = 1e-4f;
constexpr float kGraze = 1e-3f;       // a motion this little into a touched surface runs along it

ColliderState* StateOfObject(const btCollisionObject* obj, int childIndex) {
    if (obj->getUserIndex() == kKindCollider) return static_cast<ColliderState*>(obj->getUserPointer());
    if (obj->getUserIndex() != kKindBody) return nullptr;
    auto* b = static_cast<BodyState*>(obj->getUserPointer());
    if (childIndex >= 0 && childIndex < static_cast<int>(b->solids.size()))
        return b->solids[static_cast<size_t>(childIndex)];
    return b->solids.size() == 1 ? b->solids[0] : nullptr;
}

bool AnyPasses(const btCollisionObject* obj, const SweepFilter& f) {
    if (obj->getUserIndex() == kKindCollider) return f.Passes(*static_cast<ColliderState*>(obj->getUserPointer()));
    if (obj->getUserIndex() != kKindBody) return false;
    auto* b = static_cast<BodyState*>(obj->getUserPointer());
    return std::any_of(b->solids.begin(), b->solids.end(), [&](ColliderState* st) { return f.Passes(*st); });
}

// Spheres of one radius along a line: the first centre, then one more every step (a probe is one
// sphere; a swept sphere is covered by spheres round short pieces of its path).
struct SphereRow {
    btVector3 first{0, 0, 0};
    btVector3 step{0, 0, 0};
    int count = 0;
    float radius = -1;  // < 0: the shape is not a sphere, nothing is ever called clear of it
};

// Whether every sphere of the row is farther than its radius from a convex Bullet shape posed at
// `pose`: boxes (their full half extents, margin included), spheres and capsules. Any other
// shape is never called clear.
bool ClearOf(const btCollisionShape& shape, const btTransform& pose, const SphereRow& row, float radius) {
    const int type = shape.getShapeType();
    if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE && type != CAPSULE_SHAPE_PROXYTYPE) return false;
    // In the shape's frame: a box's corner, or a sphere's or capsule's core (a point or a segment
    // along the up axis) and the radius added to the spheres'.
    btVector3 h(0, 0, 0);
    float reach = radius;
    if (type == BOX_SHAPE_PROXYTYPE) {
        h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
    } else if (type == SPHERE_SHAPE_PROXYTYPE) {
        reach += static_cast<const btSphereShape&>(shape).getRadius();
    } else {
        const auto& c = static_cast<const btCapsuleShape&>(shape);
        h[c.getUpAxis()] = c.getHalfHeight();
        reach += c.getRadius();
    }
    const btVector3 first = pose.invXform(row.first);
    const btVector3 step = pose.getBasis().transpose() * row.step;
    for (int k = 0; k < row.count; ++k) {
        const btVector3 p = first + step * static_cast<float>(k);
        const btVector3 q(btClamped(p.x(), -h.x(), h.x()), btClamped(p.y(), -h.y(), h.y()), btClamped(p.z(), -h.z(), h.z()));
        if (!((p - q).length2() > reach * reach)) return false;
    }
    return true;
}

// How far off a solid must be for Bullet's narrowphase to report nothing about it: neither an
// overlap deeper than kMinDepth nor a sweep's hit (which needs a gap of a millimetre or less).
// Bullet's distances are between points it found on the two shapes, which cannot be closer than
// the shapes are but for rounding, and rounding stays far below this in a world within
// kClearWorld of the origin.
constexpr float kClearGap = 0.01f;
constexpr float kClearWorld = 1e4f;
constexpr float kPieceLength = 0.01f;
constexpr int kMaxPieces = 8;

// Covers a sphere swept from `from` to `to` with spheres round pieces of its path of about a
// centimetre, at most kMaxPieces (longer sweeps get longer pieces).
SphereRow SweptSphere(const btVector3& from, const btVector3& to, float radius) {
    const btVector3 path = to - from;
    const float length = path.length();
    const int pieces = std::clamp(static_cast<int>(std::ceil(length / kPieceLength)), 1, kMaxPieces);
    SphereRow row;
    row.count = pieces;
    row.step = path / static_cast<float>(pieces);
    row.first = from + row.step * 0.5f;
    row.radius = radius + length / static_cast<float>(pieces) * 0.5f;
    return row;
}

// Whether the row of spheres comes within kClearGap of a solid of `obj` that the filter lets
// through, as Bullet poses it. Bullet names a solid in its reports by StateOfObject, so the
// solids asked about are the ones a report could name. False only when every such solid is
// clear of every sphere; a shape without an exact test (meshes) always counts as near.
bool NearAnyPassing(const btCollisionObject* obj, const SweepFilter& f, const SphereRow& row) {
    const btVector3 last = row.first + row.step * static_cast<float>(row.count - 1);
    if (!(row.radius >= 0 && row.radius < kClearWorld && row.count > 0 && std::fabs(row.first.x()) < kClearWorld &&
          std::fabs(row.first.y()) < kClearWorld && std::fabs(row.first.z()) < kClearWorld &&
          std::fabs(last.x()) < kClearWorld && std::fabs(last.y()) < kClearWorld && std::fabs(last.z()) < kClearWorld))
        return AnyPasses(obj, f);
    const float reach = row.radius + kClearGap;
    const btCollisionShape& shape = *obj->getCollisionShape();
    if (shape.getShapeType() != COMPOUND_SHAPE_PROXYTYPE) {
        const ColliderState* st = StateOfObject(obj, -1);
        return st && f.Passes(*st) && !ClearOf(shape, obj->getWorldTransform(), row, reach);
    }
    if (obj->getUserIndex() != kKindBody) return AnyPasses(obj, f);
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const ColliderState* st = StateOfObject(obj, i);
        if (!st || !f.Passes(*st)) continue;
        if (!ClearOf(*compound.getChildShape(i), obj->getWorldTransform() * compound.getChildTransform(i), row, reach))
            return true;
    }
    return false;
}

struct SweepCollector final : btCollisionWorld::ConvexResultCallback {
    const SweepFilter* filter = nullptr;
    SweepHit* hit = nullptr;
    bool found = false;
    SphereRow path;  // covers a swept sphere: a solid clear of it cannot be hit

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return path.radius < 0 ? AnyPasses(obj, *filter) : NearAnyPassing(obj, *filter, path);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // A compound reports its child's index as the triangle index.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderState* st = StateOfObject(r.m_hitCollisionObject, child);
        if (!st || !filter->Passes(*st)) return m_closestHitFraction;
        if (found && r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        found = true;
        m_closestHitFraction = r.m_hitFraction;
        hit->st = st;
        hit->point = r.m_hitPointLocal;
        hit->normal = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// The deepest overlap of the shape with a collider the filter lets through.
struct DepthCollector final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    const SweepFilter* filter = nullptr;
    float deepest = kMinDepth;
    btVector3 push{0, 0, 0};
    ColliderState* st = nullptr;
    SphereRow probe;  // the probe when it is a sphere: a solid clear of it cannot overlap it

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return probe.radius < 0 ? AnyPasses(obj, *filter) : NearAnyPassing(obj, *filter, probe);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        bool selfIsA = w0->getCollisionObject() == self;
        const btCollisionObject* other = selfIsA ? w1->getCollisionObject() : w0->getCollisionObject();
        ColliderState* s = StateOfObject(other, selfIsA ? index1 : index0);
        if (!s || !filter->Passes(*s)) return 0;
        float depth = -cp.getDistance();
        if (depth <= deepest) return 0;
        // The normal on B points from B towards A: away from the other collider when we are A.
        btVector3 n = selfIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        if (n.length2() < 1e-12f) return 0;
        deepest = depth;
        push = n.normalized();
        st = s;
        return 0;
    }
};

btTransform At(const btVector3& p) { return btTransform(btQuaternion::getIdentity(), p); }

// Whether anything the filter lets through lies in the box: most moves of a walker meet nothing
// it collides with, and one box query settles them without a contact test or a sweep.
template <class Counts>
struct AnyPassingInBoxCallback final : btBroadphaseAabbCallback {
    explicit AnyPassingInBoxCallback(const Counts& c) : counts(c) {}
    const Counts& counts;
    bool any = false;
    bool process(const btBroadphaseProxy* proxy) override {
        if (!any) any = counts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// The same answer as the broadphase's own box query with the callback above: its two trees are
// visited with the same bounds test, so the same leaves are met. But the walk stops at the first
// collider that passes, and its stack is kept from call to call (Bullet's query allocates one
// each time, and that was most of a quiet move's cost). Always inlined: it is most of a quiet
// move's work, and the tests' entry point below would otherwise keep it out of line.
// `counts(obj)` says whether a leaf's object counts (AnyPasses, or more narrowly).
template <class Counts>
[[gnu::always_inline]] inline bool AnyPassingInBoxWalk(btBroadphaseInterface& broadphase, const btVector3& lo,
                                                       const btVector3& hi, const Counts& counts) {
    // Only Bullet's own dbvt broadphase has the trees walked below (a subclass might not keep them).
    if (typeid(broadphase) != typeid(btDbvtBroadphase)) {
        AnyPassingInBoxCallback<Counts> cb(counts);
        broadphase.aabbTest(lo, hi, cb);
        return cb.any;
    }
    auto& dbvt = static_cast<btDbvtBroadphase&>(broadphase);
    static thread_local std::vector<const btDbvtNode*> kept(128);
#if defined(__SSE2__)
    const __m128 lo4 = _mm_setr_ps(lo.x(), lo.y(), lo.z(), 0), hi4 = _mm_setr_ps(hi.x(), hi.y(), hi.z(), 0);
#else
    const btScalar lx = lo.x(), ly = lo.y(), lz = lo.z(), hx = hi.x(), hy = hi.y(), hz = hi.z();
#endif
    // Bullet's Intersect of a node's bounds and the box: on every axis the node's low end at most
    // the box's high one and its high end at least the box's low one (a NaN fails either way);
    // the fourth lane is left out.
    auto meets = [&](const btDbvtNode* node) {
        const btScalar* mi = node->volume.Mins().m_floats;
        const btScalar* mx = node->volume.Maxs().m_floats;
#if defined(__SSE2__)
        __m128 both = _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(mi), hi4), _mm_cmpge_ps(_mm_loadu_ps(mx), lo4));
        return (_mm_movemask_ps(both) & 7) == 7;
#else
        return (mi[0] <= hx) & (mx[0] >= lx) & (mi[1] <= hy) & (mx[1] >= ly) & (mi[2] <= hz) & (mx[2] >= lz);
#endif
    };
    for (const btDbvt& tree : dbvt.m_sets) {
        if (!tree.m_root || !meets(tree.m_root)) continue;
        // Children are tested before they are pushed, so only nodes that meet the box are on the
        // stack: at most one pending sibling per level, never more than the tree's leaves.
        if (kept.size() < static_cast<size_t>(tree.m_leaves) + 1) kept.resize(static_cast<size_t>(tree.m_leaves) + 1);
        const btDbvtNode** stack = kept.data();
        size_t n = 0;
        stack[n++] = tree.m_root;
        while (n) {
            const btDbvtNode* node = stack[--n];
            if (node->isinternal()) {
                if (meets(node->childs[0])) stack[n++] = node->childs[0];
                if (meets(node->childs[1])) stack[n++] = node->childs[1];
            } else if (counts(static_cast<const btCollisionObject*>(static_cast<btDbvtProxy*>(node->data)->m_clientObject))) {
                return true;
            }
        }
    }
    return false;
}

// Pushes the shape out of what it overlaps, deepest first, a skin beyond the surface.
void Recover(btCollisionWorld& world, btConvexShape& shape, btVector3& pos, const SweepFilter& f, float skin,
             MoveResult& res, bool skipClear) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    for (int pass = 0; pass < kMaxRecoveryPasses; ++pass) {
        probe.setWorldTransform(At(pos));
        DepthCollector cb;
        cb.self = &probe;
        cb.filter = &f;
        if (skipClear && shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            cb.probe.first = pos;
            cb.probe.count = 1;
            cb.probe.radius = static_cast<const btSphereShape&>(shape).getRadius();
        }
        world.contactTest(&probe, cb);
        if (!cb.st) return;
        pos += cb.push * (cb.deepest + skin);
        res.recovered = res.collided = true;
        res.normal = FromBt(cb.push);
        res.collider = cb.st->collider;
    }
}

// Removes from `v` what goes into the plane with unit normal `n`.
btVector3 Clip(const btVector3& v, const btVector3& n) {
    float into = v.dot(n);
    return into < 0 ? v - n * into : v;
}

}  // namespace

bool AnyPassingInBox(btBroadphaseInterface& broadphase, const btVector3& lo, const btVector3& hi,
                     const SweepFilter& filter) {
    return AnyPassingInBoxWalk(broadphase, lo, hi, [&](const btCollisionObject* obj) { return AnyPasses(obj, filter); });
}

bool Sweep(btCollisionWorld& world, const btConvexShape& shape, const btTransform& from, const btVector3& dir,
           float distance, const SweepFilter& filter, SweepHit& hit, bool skipClear) {
    if (!(distance > 0) || dir.length2() < 0.5f) return false;
    btTransform to = from;
    to.setOrigin(from.getOrigin() + dir * distance);
    SweepCollector cb;
    cb.filter = &filter;
    cb.hit = &hit;
    // Layers are filtered per collider: let every Bullet group through.
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = -1;
    if (skipClear && shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        cb.path = SweptSphere(from.getOrigin(), to.getOrigin(), static_cast<const btSphereShape&>(shape).getRadius());
    }
    world.convexSweepTest(&shape, from, to, cb, 0);
    if (!cb.found) return false;
    hit.distance = cb.m_closestHitFraction * distance;
    if (hit.normal.length2() > 1e-12f) hit.normal.normalize();
    // The normal must face the shape. Along a surface the shape grazes the motion is square to
    // it, so the motion cannot tell the sides apart; the shape's centre at the hit can.
    btVector3 centre = from.getOrigin() + dir * hit.distance;
    float side = (centre - hit.point).dot(hit.normal);
    if (side < 0 || (side == 0 && hit.normal.dot(dir) > 0)) hit.normal = -hit.normal;
    return true;
}

MoveResult SlideMove(btCollisionWorld& world, Vec3 position, const CastShape& cs, Vec3 motion,
                     const SweepFilter& filter, float skin, bool skipClear) {
    float r = std::max(cs.radius, 1e-3f);
    float segment = std::max(cs.height - 2 * r, 0.0f);
    skin = std::max(skin, 0.0f);

    MoveResult res;
    btVector3 pos = ToBt(position);
    {
        // Covers the overlap test at the start and the first sweep (a shape's reach plus the
        // motion and the skin, with room for the bounds' own margins). With nothing in it, the
        // full move below would find no overlap and no hit, and end at position + motion.
        float len = ToBt(motion).length();
        float reach = r + skin + len + 0.1f;
        btVector3 ext(reach, reach + segment * 0.5f, reach);
        // A sphere counts only colliders near it: the start's overlap test and the first sweep
        // (the same path as below) leave out the rest before Bullet's narrowphase anyway. The
        // path's spheres are worked out at the first collider that passes.
        SphereRow near;
        auto counts = [&](const btCollisionObject* obj) {
            if (!AnyPasses(obj, filter)) return false;
            if (!skipClear || segment > 0) return true;
            if (near.count == 0) {
                if (len < kMinMotion) {
                    near.first = pos;
                    near.count = 1;
                    near.radius = r;
                } else {
                    near = SweptSphere(pos, pos + ToBt(motion) / len * (len + skin), r);
                }
            }
            return NearAnyPassing(obj, filter, near);
        };
        if (!AnyPassingInBoxWalk(*world.getBroadphase(), pos - ext, pos + ext, counts)) {
            res.position = len < kMinMotion ? position : FromBt(pos + ToBt(motion));
            return res;
        }
    }
    btSphereShape sphere(r);
    btCapsuleShape capsule(r, segment);
    btConvexShape& shape = segment > 0 ? static_cast<btConvexShape&>(capsule) : sphere;
    Recover(world, shape, pos, filter, skin, res, skipClear);
    const btVector3 target = pos + ToBt(motion);
    const btVector3 wanted = ToBt(motion);
    btVector3 remaining = wanted;
    btVector3 planes[kMaxSweeps];
    int planeCount = 0;
    for (int i = 0; i < kMaxSweeps; ++i) {
        float len = remaining.length();
        if (len < kMinMotion) break;
        btVector3 dir = remaining / len;
        SweepHit hit;
        if (!Sweep(world, shape, At(pos), dir, len + skin, filter, hit, skipClear) || hit.distance - skin >= len) {
            pos += remaining;
            break;
        }
        float travel = std::max(hit.distance - skin, 0.0f);
        pos += dir * travel;
        res.collided = true;
        res.normal = FromBt(hit.normal);
        res.collider = hit.st->collider;
        btVector3 left = dir * (len - travel);
        const btVector3& n = hit.normal;
        planes[planeCount++] = n;
        btVector3 slide = Clip(left, n);
        // Into an earlier surface again: follow the crease between the two, or stop in a corner.
        for (int j = 0; j + 1 < planeCount; ++j) {
            if (slide.dot(planes[j]) >= -1e-6f) continue;
            btVector3 crease = planes[j].cross(n);
            if (crease.length2() < 1e-10f) {
                slide.setZero();
                break;
            }
            crease.normalize();
            slide = crease * left.dot(crease);
            for (int k = 0; k + 1 < planeCount; ++k)
                if (k != j && slide.dot(planes[k]) < -1e-6f) slide.setZero();
            break;
        }
        // A sweep grazing a surface (an edge met near its tangent) is reported as a hit while the
        // motion already runs along the surface: clipping changes nothing, the next sweeps meet
        // the same graze and the walker stands still. Tilt the rest a skin off the surface so the
        // next sweep leaves it.
        if (dir.dot(n) > -kGraze) slide += n * skin;
        // Never slide back against the wanted motion (it would jitter in corners).
        if (slide.dot(wanted) <= 0) slide.setZero();
        remaining = slide;
    }
    res.position = FromBt(pos);
    res.blocked = (pos - target).length() > kBlockedSlack;
    return res;
}

RaycastHit ToRaycastHit(const SweepHit& h) {
    RaycastHit out;
    out.collider = h.st->collider;
    out.rigidbody = h.st->body ? h.st->body->rb : nullptr;
    out.point = FromBt(h.point);
    out.normal = FromBt(h.normal);
    out.distance = h.distance;
    return out;
}

}  // namespace isles::physics_detail
