#include "platform/physics/SteppedWorld.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <typeinfo>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "platform/physics/TreeWalkStack.h"

namespace isles::physics_detail {

namespace {

// Exchanges two object lists without copying them (Bullet's array has no swap of its own; it
// holds nothing that points into itself, so its bytes can change places).
void SwapLists(btAlignedObjectArray<btCollisionObject*>& a, btAlignedObjectArray<btCollisionObject*>& b) {
    alignas(btAlignedObjectArray<btCollisionObject*>) unsigned char tmp[sizeof a];
    std::memcpy(tmp, static_cast<void*>(&a), sizeof a);
    std::memcpy(static_cast<void*>(&a), static_cast<void*>(&b), sizeof a);
    std::memcpy(static_cast<void*>(&b), tmp, sizeof a);
}

// The bounds as updateSingleAabb works them out: the shape's, widened by the contact threshold on
// x, y and z (the fourth lane stays as the shape left it). Returns the square of their diagonal,
// in Bullet's order of operations, for its size check.
btScalar WidenedBounds(const btCollisionObject& obj, btVector3& lo, btVector3& hi) {
    obj.getCollisionShape()->getAabb(obj.getWorldTransform(), lo, hi);
    const btScalar threshold = gContactBreakingThreshold;
    btScalar* l = lo.m_floats;
    btScalar* h = hi.m_floats;
    l[0] -= threshold;
    l[1] -= threshold;
    l[2] -= threshold;
    h[0] += threshold;
    h[1] += threshold;
    h[2] += threshold;
    btScalar dx = h[0] - l[0], dy = h[1] - l[1], dz = h[2] - l[2];
    btScalar size2 = dx * dx;
    size2 = size2 + dy * dy;
    size2 = size2 + dz * dz;
    return size2;
}

}  // namespace

SteppedWorld::SteppedWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                           btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    // A subclass could do its own setAabb: only Bullet's very type takes the short way.
    if (broadphase && typeid(*broadphase) == typeid(btDbvtBroadphase)) dbvt_ = static_cast<btDbvtBroadphase*>(broadphase);
    walkStack_.resize(128);  // deeper trees grow it once
    // Room for every group and mask a world of 32 layers is likely to use: a filter first seen
    // mid-game (a body on a layer nothing stood on yet) must not allocate in a steady frame.
    filters_.reserve(64);
}

void SteppedWorld::UpdateBounds(btCollisionObject* obj) {
    auto* proxy = static_cast<btDbvtProxy*>(obj->getBroadphaseHandle());
    // A dynamic body's bounds also cover its last pose (continuous collision), and a proxy in
    // the resting tree goes back to the moving one: both are Bullet's to do.
    if (!dbvt_ || !proxy || !obj->isStaticOrKinematicObject() || proxy->stage == btDbvtBroadphase::STAGECOUNT) {
        updateSingleAabb(obj);
        return;
    }
    if (BoundsKept(*obj, *proxy)) {
        // Its bounds would come out as they are: count the call and relink, as below.
        ++dbvt_->m_updates_call;
        Relink(proxy);
        return;
    }
    btVector3 lo, hi;
    const btScalar size2 = WidenedBounds(*obj, lo, hi);
    // Its size check (huge or NaN bounds: Bullet's business).
    if (!obj->isStaticObject() && !(size2 < btScalar(1e12))) {
        updateSingleAabb(obj);
        return;
    }
    const btScalar* l = lo.m_floats;
    const btScalar* h = hi.m_floats;
    // The leaf must overlap the bounds and hold them whole (Bullet asks both; any NaN fails).
    const btScalar* mi = proxy->leaf->volume.Mins().m_floats;
    const btScalar* mx = proxy->leaf->volume.Maxs().m_floats;
    bool inside = (h[0] >= mi[0]) & (mx[0] >= l[0]) & (h[1] >= mi[1]) & (mx[1] >= l[1]) & (h[2] >= mi[2]) &
                  (mx[2] >= l[2]) & (l[0] >= mi[0]) & (l[1] >= mi[1]) & (l[2] >= mi[2]) & (mx[0] >= h[0]) &
                  (mx[1] >= h[1]) & (mx[2] >= h[2]);
    ++dbvt_->m_updates_call;
    bool collide = false;
    if (!inside) {
        // Bullet's setAabb for a proxy of the moving tree, step by step: the leaf follows the
        // bounds (fattened by the margin and the signed prediction when they still overlap the
        // old leaf, exactly the bounds when they jumped), then the pair search below.
        btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
        bool overlaps = (h[0] >= mi[0]) & (mx[0] >= l[0]) & (h[1] >= mi[1]) & (mx[1] >= l[1]) & (h[2] >= mi[2]) &
                        (mx[2] >= l[2]);
        if (overlaps) {
            const btScalar* oldLo = proxy->m_aabbMin.m_floats;
            const btScalar* oldHi = proxy->m_aabbMax.m_floats;
            btVector3 velocity(0, 0, 0);
            for (int k = 0; k < 3; ++k) {
                btScalar v = (oldHi[k] - oldLo[k]) * btScalar(0.5);
                v = v * dbvt_->m_prediction;
                if (l[k] - oldLo[k] < 0) v = -v;
                velocity.m_floats[k] = v;
            }
            if (dbvt_->m_sets[0].update(proxy->leaf, box, velocity, gDbvtMargin)) {
                ++dbvt_->m_updates_done;
                collide = true;
            }
        } else {
            dbvt_->m_sets[0].update(proxy->leaf, box);
            ++dbvt_->m_updates_done;
            collide = true;
        }
    }
    // Store the bounds and relink the proxy at the head of the current stage (the order in which
    // proxies later settle into the resting tree).
    proxy->m_aabbMin = lo;
    proxy->m_aabbMax = hi;
    Relink(proxy);
    KeepBounds(*obj, *proxy);
    if (!collide) return;
    dbvt_->m_needcleanup = true;
    if (dbvt_->m_deferedcollide || CannotPair(*proxy)) return;
    CollideLeaf(dbvt_->m_sets[1].m_root, proxy->leaf);
    CollideLeaf(dbvt_->m_sets[0].m_root, proxy->leaf);
}

void SteppedWorld::Relink(btDbvtProxy* proxy) {
    btDbvtProxy*& oldRoot = dbvt_->m_stageRoots[proxy->stage];
    if (proxy->links[0]) proxy->links[0]->links[1] = proxy->links[1];
    else oldRoot = proxy->links[1];
    if (proxy->links[1]) proxy->links[1]->links[0] = proxy->links[0];
    proxy->stage = dbvt_->m_stageCurrent;
    btDbvtProxy*& root = dbvt_->m_stageRoots[dbvt_->m_stageCurrent];
    proxy->links[0] = nullptr;
    proxy->links[1] = root;
    if (root) root->links[0] = proxy;
    root = proxy;
}

// The object's second and third user indices note the revision of its pose and the proxy its
// bounds were last worked out for here. Any new pose or shape (Bullet counts both in the
// revision; nothing here writes a pose but through setWorldTransform), and any new proxy (a new
// id: Bullet's own proxies start with the shape's bounds not yet widened) tells them apart.
// Shapes changed in place (a compound's child moved) have their bounds updated here right away.
void SteppedWorld::KeepBounds(btCollisionObject& obj, const btDbvtProxy& proxy) {
    obj.setUserIndex2(obj.getUpdateRevisionInternal());
    obj.setUserIndex3(proxy.m_uniqueId);
}

bool SteppedWorld::BoundsKept(const btCollisionObject& obj, const btDbvtProxy& proxy) {
    return obj.getUserIndex3() == proxy.m_uniqueId && obj.getUserIndex2() == obj.getUpdateRevisionInternal();
}

bool SteppedWorld::BoundsStand(const btCollisionObject& obj) const {
    auto* proxy = static_cast<const btDbvtProxy*>(obj.getBroadphaseHandle());
    if (!dbvt_ || !proxy || !obj.isStaticOrKinematicObject() || proxy->stage == btDbvtBroadphase::STAGECOUNT)
        return false;
    if (BoundsKept(obj, *proxy)) return true;
    // The bounds as UpdateBounds works them out (a proxy Bullet made has its shape's bounds, not
    // yet widened: those do not stand).
    btVector3 lo, hi;
    if (!(WidenedBounds(obj, lo, hi) < btScalar(1e12))) return false;
    const btScalar* l = lo.m_floats;
    const btScalar* h = hi.m_floats;
    // Bit for bit, all four lanes (the update would store these over the proxy's).
    uint32_t a[8], b[8];
    std::memcpy(a, l, 16);
    std::memcpy(a + 4, h, 16);
    std::memcpy(b, proxy->m_aabbMin.m_floats, 16);
    std::memcpy(b + 4, proxy->m_aabbMax.m_floats, 16);
    uint32_t differ = 0;
    for (int k = 0; k < 8; ++k) differ |= a[k] ^ b[k];
    return differ == 0;
}

void SteppedWorld::CountFilter(int group, int mask, int delta) {
    filteredProxies_ += delta;
    for (FilterCount& f : filters_) {
        if (f.group == group && f.mask == mask) {
            f.proxies += delta;
            return;
        }
    }
    filters_.push_back({group, mask, delta});
}

// Whether the pair search of this proxy's moved leaf can only count, so that it may be left out:
//  - it adds no pair: the pair cache is exactly Bullet's hashed one with no filter callback, so it
//    takes a pair only when the groups and masks let the two proxies meet, and no proxy in the
//    world (every leaf of both trees is in the filter count) has a filter that meets this one's;
//  - what it adds to the count of new pairs cannot matter: the count is read only by the next
//    collide's clean-up, and only when the cache then holds pairs, as the smaller of the count
//    (or the clean-up's own share, if larger) and the pairs held. The cache holds none now; every
//    pair added from now until then is offered by a search that counts it (Bullet's own, or one
//    of ours not left out), and the count is at least one after each collide. So the count stays
//    above the pairs the clean-up can find, with or without this search's share, and collide then
//    sets it back to one.
bool SteppedWorld::CannotPair(const btDbvtProxy& proxy) const {
    btOverlappingPairCache* cache = dbvt_->m_paircache;
    if (typeid(*cache) != typeid(btHashedOverlappingPairCache)) return false;
    auto& hashed = static_cast<btHashedOverlappingPairCache&>(*cache);
    if (hashed.btHashedOverlappingPairCache::getOverlapFilterCallback() ||
        hashed.btHashedOverlappingPairCache::getNumOverlappingPairs() != 0)
        return false;
    if (filteredProxies_ != dbvt_->m_sets[0].m_leaves + dbvt_->m_sets[1].m_leaves) return false;
    for (const FilterCount& f : filters_) {
        if (f.proxies != 0 && (f.group & proxy.m_collisionFilterMask) != 0 && (proxy.m_collisionFilterGroup & f.mask) != 0)
            return false;
    }
    return true;
}

// Bullet's pair search for one moved leaf against a tree (its persistent-stack walk, which visits
// the same nodes in the same order: the second child first): every other leaf whose bounds meet
// it is offered to the pair cache, and counted as a new pair whether the cache takes it or not.
void SteppedWorld::CollideLeaf(const btDbvtNode* root, const btDbvtNode* leaf) {
    if (!root || !leaf) return;
    const btScalar* bmi = leaf->volume.Mins().m_floats;
    const btScalar* bmx = leaf->volume.Maxs().m_floats;
#if defined(__SSE2__)
    const __m128 lo4 = _mm_setr_ps(bmi[0], bmi[1], bmi[2], 0), hi4 = _mm_setr_ps(bmx[0], bmx[1], bmx[2], 0);
#endif
    auto* self = static_cast<btDbvtProxy*>(leaf->data);
    // Bullet's hashed pair cache takes a pair only when the two proxies' groups and masks let
    // them meet: asked here first, a pair it would turn away costs no call (statics and
    // kinematic bodies never pair, so most leaves a walker's moved leaf meets are turned away).
    btOverlappingPairCache* cache = dbvt_->m_paircache;
    auto* hashed = typeid(*cache) == typeid(btHashedOverlappingPairCache) ? static_cast<btHashedOverlappingPairCache*>(cache)
                                                                          : nullptr;
    TreeWalkStack walk(walkStack_, root);
    while (!walk.Empty()) {
        const btDbvtNode* node = walk.Pop();
        if (node == leaf) continue;
        const btScalar* ami = node->volume.Mins().m_floats;
        const btScalar* amx = node->volume.Maxs().m_floats;
        // On every axis the node's low end at most the leaf's high one and its high end at least
        // the leaf's low one (a NaN fails); the fourth lane is left out.
#if defined(__SSE2__)
        __m128 both = _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(ami), hi4), _mm_cmpge_ps(_mm_loadu_ps(amx), lo4));
        if ((_mm_movemask_ps(both) & 7) != 7) continue;
#else
        if (!((ami[0] <= bmx[0]) & (amx[0] >= bmi[0]) & (ami[1] <= bmx[1]) & (amx[1] >= bmi[1]) & (ami[2] <= bmx[2]) &
              (amx[2] >= bmi[2])))
            continue;
#endif
        if (node->isinternal()) {
            walk.PushChildren(node);
        } else {
            auto* other = static_cast<btDbvtProxy*>(node->data);
            if (!hashed || hashed->btHashedOverlappingPairCache::needsBroadphaseCollision(other, self))
                cache->addOverlappingPair(other, self);
            ++dbvt_->m_newpairs;
        }
    }
}

// A ray as Bullet's ray callback sets it up.
struct SteppedWorld::Ray {
    btTransform from, to;
    btScalar origin[3];
    btScalar inverse[3];
    int farHigh[3];  // 1 where the slab's far end is a node's high corner (the ray runs up that axis)
    btScalar lambdaMax;
};

void SteppedWorld::RayTest(const btVector3& from, const btVector3& to, RayResultCallback& callback) {
    if (!dbvt_) {
        rayTest(from, to, callback);
        return;
    }
    Ray ray;
    ray.from.setIdentity();
    ray.from.setOrigin(from);
    ray.to.setIdentity();
    ray.to.setOrigin(to);
    btVector3 dir = to - from;
    dir.normalize();
    for (int k = 0; k < 3; ++k) {
        ray.origin[k] = from[k];
        ray.inverse[k] = dir[k] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[k];
        ray.farHigh[k] = ray.inverse[k] < btScalar(0.0) ? 0 : 1;
    }
    ray.lambdaMax = dir.dot(to - from);
    RayLeaves(dbvt_->m_sets[0].m_root, ray, callback);
    RayLeaves(dbvt_->m_sets[1].m_root, ray, callback);
}

// Bullet's ray walk of one tree: on every node it reaches, the slab test of a ray with no extent
// (btRayAabb2 in its very operations and order: x and y, then z, then the ray's own span).
void SteppedWorld::RayLeaves(const btDbvtNode* root, const Ray& ray, RayResultCallback& callback) {
    if (!root) return;
    const btScalar fx = ray.origin[0], fy = ray.origin[1], fz = ray.origin[2];
    const btScalar ix = ray.inverse[0], iy = ray.inverse[1], iz = ray.inverse[2];
    const int hx = ray.farHigh[0], hy = ray.farHigh[1], hz = ray.farHigh[2];
    TreeWalkStack walk(walkStack_, root);
    do {
        const btDbvtNode* node = walk.Pop();
        const btScalar* corner[2] = {node->volume.Mins().m_floats, node->volume.Maxs().m_floats};
        btScalar tmin = (corner[1 - hx][0] - fx) * ix;
        btScalar tmax = (corner[hx][0] - fx) * ix;
        btScalar tymin = (corner[1 - hy][1] - fy) * iy;
        btScalar tymax = (corner[hy][1] - fy) * iy;
        if ((tmin > tymax) || (tymin > tmax)) continue;
        if (tymin > tmin) tmin = tymin;
        if (tymax < tmax) tmax = tymax;
        btScalar tzmin = (corner[1 - hz][2] - fz) * iz;
        btScalar tzmax = (corner[hz][2] - fz) * iz;
        if ((tmin > tzmax) || (tzmin > tmax)) continue;
        if (tzmin > tmin) tmin = tzmin;
        if (tzmax < tmax) tmax = tzmax;
        if (!((tmin < ray.lambdaMax) && (tmax > btScalar(0)))) continue;
        if (node->isinternal()) {
            walk.PushChildren(node);
            continue;
        }
        // What Bullet's ray callback does with a leaf.
        if (callback.m_closestHitFraction == btScalar(0.f)) continue;
        auto* obj = static_cast<btCollisionObject*>(static_cast<btDbvtProxy*>(node->data)->m_clientObject);
        if (callback.needsCollision(obj->getBroadphaseHandle()))
            rayTestSingle(ray.from, ray.to, obj, obj->getCollisionShape(), obj->getWorldTransform(), callback);
    } while (!walk.Empty());
}

void SteppedWorld::updateAabbs() {
    BT_PROFILE("updateAabbs");
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* obj = m_collisionObjects[i];
        if (m_forceUpdateAllAabbs || obj->isActive()) UpdateBounds(obj);
    }
}

bool SteppedWorld::Skipped(const btCollisionObject& obj) {
    return obj.isStaticObject() && !btRigidBody::upcast(&obj);
}

void SteppedWorld::Track(btCollisionObject* obj) {
    if (Skipped(*obj)) {
        // What a step would set on it, and then never change.
        obj->setIslandTag(-1);
        obj->setCompanionId(-2);
        obj->setHitFraction(1);
        return;
    }
    // Bullet may add a body through its own addCollisionObject: count it once.
    if (std::find(moving_.begin(), moving_.end(), obj) != moving_.end()) return;
    moving_.push_back(obj);
    orderDirty_ = true;
}

void SteppedWorld::ReserveStepped(size_t objects) {
    moving_.reserve(objects);
    ordered_.reserve(static_cast<int>(objects));
    memo_.reserve(objects);
}

void SteppedWorld::Untrack(btCollisionObject* obj) {
    // Removing any object moves the list's last one into its place.
    orderDirty_ = true;
    if (Skipped(*obj)) return;
    auto it = std::find(moving_.begin(), moving_.end(), obj);
    if (it == moving_.end()) return;
    *it = moving_.back();
    moving_.pop_back();
}

// Bullet's addRigidBody adds through this one (a virtual call), so every proxy is counted here.
void SteppedWorld::addCollisionObject(btCollisionObject* obj, int group, int mask) {
    int before = getNumCollisionObjects();
    btDiscreteDynamicsWorld::addCollisionObject(obj, group, mask);
    if (getNumCollisionObjects() > before) {
        Track(obj);
        if (const btBroadphaseProxy* p = obj->getBroadphaseHandle()) CountFilter(p->m_collisionFilterGroup, p->m_collisionFilterMask, 1);
    }
}

void SteppedWorld::removeCollisionObject(btCollisionObject* obj) {
    if (btRigidBody* body = btRigidBody::upcast(obj)) {
        removeRigidBody(body);
        return;
    }
    const btBroadphaseProxy* p = obj->getBroadphaseHandle();
    const bool had = p != nullptr;
    const int group = had ? p->m_collisionFilterGroup : 0, mask = had ? p->m_collisionFilterMask : 0;
    int before = getNumCollisionObjects();
    btDiscreteDynamicsWorld::removeCollisionObject(obj);
    if (getNumCollisionObjects() < before) {
        Untrack(obj);
        if (had) CountFilter(group, mask, -1);
    }
}

void SteppedWorld::addRigidBody(btRigidBody* body) {
    int before = getNumCollisionObjects();
    btDiscreteDynamicsWorld::addRigidBody(body);
    if (getNumCollisionObjects() > before) Track(body);
}

void SteppedWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    int before = getNumCollisionObjects();
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    if (getNumCollisionObjects() > before) Track(body);
}

void SteppedWorld::removeRigidBody(btRigidBody* body) {
    WorkOutTurn(*body);  // before it leaves its slot
    const btBroadphaseProxy* p = body->getBroadphaseHandle();
    const bool had = p != nullptr;
    const int group = had ? p->m_collisionFilterGroup : 0, mask = had ? p->m_collisionFilterMask : 0;
    int before = getNumCollisionObjects();
    btDiscreteDynamicsWorld::removeRigidBody(body);
    if (getNumCollisionObjects() < before) {
        Untrack(body);
        if (had) CountFilter(group, mask, -1);
    }
}

void SteppedWorld::Step(btScalar dt) {
    if (orderDirty_) {
        WorkOutTurns();  // their slots go
        std::sort(moving_.begin(), moving_.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
            return a->getWorldArrayIndex() < b->getWorldArrayIndex();
        });
        ordered_.resize(0);
        for (btCollisionObject* obj : moving_) ordered_.push_back(obj);
        orderDirty_ = false;
        memo_.assign(moving_.size(), KinematicMemo{});
    }
    // The step runs over the moving objects' list; the statics' list is put back right after.
    SwapLists(m_collisionObjects, ordered_);
    stepSimulation(dt, 0, dt);
    SwapLists(m_collisionObjects, ordered_);
}

namespace {

bool SameBits(const btTransform& a, const btTransform& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// Whether nothing in this step can read a kinematic body's turn rate before the step is over:
// Bullet's solver reads it only for bodies in contact manifolds or constraints (kinematic bodies
// join no island while islands are split; solveConstraints below sees to the manifolds), its
// sleep check only for bodies that may sleep, and actions, tick callbacks, contact callbacks or a
// near callback of someone else's could read anything.
bool SteppedWorld::TurnsMayWait() {
    if (!getSimulationIslandManager()->getSplitIslands()) return false;
    if (m_constraints.size() != 0 || m_actions.size() != 0) return false;
    if (m_internalTickCallback || m_internalPreTickCallback) return false;
    if (gContactAddedCallback || gContactProcessedCallback || gContactDestroyedCallback || gContactStartedCallback ||
        gContactEndedCallback)
        return false;
    const btDispatcher* dispatcher = getDispatcher();
    if (!dispatcher || typeid(*dispatcher) != typeid(btCollisionDispatcher)) return false;
    return static_cast<const btCollisionDispatcher*>(dispatcher)->getNearCallback() == &btCollisionDispatcher::defaultNearCallback;
}

void SteppedWorld::saveKinematicState(btScalar timeStep) {
    // Outside a step the list is the whole world's: no slot to reuse or to wait in.
    const bool inStep = m_collisionObjects.size() == static_cast<int>(memo_.size());
    if (!inStep) WorkOutTurns();
    const bool mayWait = inStep && timeStep != 0 && TurnsMayWait();
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
        if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
        // A motion state supplies the pose: nothing to reuse.
        if (!inStep || body->getMotionState() || timeStep == 0) {
            body->saveKinematicState(timeStep);
            continue;
        }
        KinematicMemo& m = memo_[static_cast<size_t>(i)];
        const btTransform& from = body->getInterpolationWorldTransform();
        const btTransform& to = body->getWorldTransform();
        // Bullet's own update writes the velocities and the pose without counting a new revision;
        // each setter here counts one. Bounds kept for the pose still hold (a kinematic body's
        // follow its pose and shape only), so they stay kept: the step's bounds pass would
        // otherwise work them out again.
        const bool kept = body->getUserIndex2() == body->getUpdateRevisionInternal();
        if (mayWait && body->getActivationState() == DISABLE_DEACTIVATION) {
            // Bullet's linear part as it works it out, (to - from) times one over the step, the
            // fourth lane zero; the turn rate waits for someone to ask (AngularVelocity), and a
            // later step's update replaces it unasked, as Bullet's would.
            const btScalar inverse = btScalar(1.0) / timeStep;
            const btVector3& o0 = from.getOrigin();
            const btVector3& o1 = to.getOrigin();
            const btVector3 linear((o1.x() - o0.x()) * inverse, (o1.y() - o0.y()) * inverse, (o1.z() - o0.z()) * inverse);
            m.waiting = body;
            m.waitFrom = from;
            m.waitTo = to;
            m.waitStep = timeStep;
            body->setLinearVelocity(linear);
            body->setInterpolationLinearVelocity(linear);
            body->setInterpolationWorldTransform(to);
            if (kept) body->setUserIndex2(body->getUpdateRevisionInternal());
            anyWaiting_ = true;
            continue;
        }
        m.waiting = nullptr;
        if (m.body == body && m.step == timeStep && SameBits(m.from, from) && SameBits(m.to, to)) {
            // Bullet would compute the same numbers again; the poses are already equal.
            body->setLinearVelocity(m.linear);
            body->setAngularVelocity(m.angular);
            body->setInterpolationLinearVelocity(m.linear);
            body->setInterpolationAngularVelocity(m.angular);
            if (kept) body->setUserIndex2(body->getUpdateRevisionInternal());
            continue;
        }
        m.body = body;
        m.step = timeStep;
        m.from = from;
        m.to = to;
        body->saveKinematicState(timeStep);
        m.linear = body->getLinearVelocity();
        m.angular = body->getAngularVelocity();
    }
}

void SteppedWorld::solveConstraints(btContactSolverInfo& info) {
    // The solver reads the velocities of every body in a contact manifold.
    if (anyWaiting_ && getDispatcher()->getNumManifolds() != 0) WorkOutTurns();
    btDiscreteDynamicsWorld::solveConstraints(info);
}

// A waiting turn rate, worked out by Bullet's own update on the poses it was left with (the body's
// present pose, velocities and revision note are put back after).
void SteppedWorld::WorkOutTurn(KinematicMemo& m) {
    btRigidBody* body = m.waiting;
    m.waiting = nullptr;
    btVector3 angular;
    if (m.body == body && m.step == m.waitStep && SameBits(m.from, m.waitFrom) && SameBits(m.to, m.waitTo)) {
        angular = m.angular;
    } else {
        const bool kept = body->getUserIndex2() == body->getUpdateRevisionInternal();
        const btTransform pose = body->getWorldTransform();
        const btTransform interpolated = body->getInterpolationWorldTransform();
        const btVector3 linear = body->getLinearVelocity(), interpolatedLinear = body->getInterpolationLinearVelocity();
        body->setWorldTransform(m.waitTo);
        body->setInterpolationWorldTransform(m.waitFrom);
        body->saveKinematicState(m.waitStep);
        m.body = body;
        m.step = m.waitStep;
        m.from = m.waitFrom;
        m.to = m.waitTo;
        m.linear = body->getLinearVelocity();
        m.angular = angular = body->getAngularVelocity();
        body->setWorldTransform(pose);
        body->setInterpolationWorldTransform(interpolated);
        body->setLinearVelocity(linear);
        body->setInterpolationLinearVelocity(interpolatedLinear);
        if (kept) body->setUserIndex2(body->getUpdateRevisionInternal());
    }
    const bool kept = body->getUserIndex2() == body->getUpdateRevisionInternal();
    body->setAngularVelocity(angular);
    body->setInterpolationAngularVelocity(angular);
    if (kept) body->setUserIndex2(body->getUpdateRevisionInternal());
}

void SteppedWorld::WorkOutTurns() {
    if (!anyWaiting_) return;
    for (KinematicMemo& m : memo_)
        if (m.waiting) WorkOutTurn(m);
    anyWaiting_ = false;
}

void SteppedWorld::WorkOutTurn(const btRigidBody& body) {
    if (!anyWaiting_) return;
    for (KinematicMemo& m : memo_) {
        if (m.waiting == &body) {
            WorkOutTurn(m);
            return;
        }
    }
}

const btVector3& SteppedWorld::AngularVelocity(btRigidBody& body) {
    WorkOutTurn(body);
    return body.getAngularVelocity();
}

}  // namespace isles::physics_detail
