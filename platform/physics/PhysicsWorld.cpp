#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/core/GameObject.h"
#include "platform/core/SceneContext.h"
#include "platform/physics/BulletMemory.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/SteppedWorld.h"
#include "platform/util/Log.h"
#include "platform/util/ScratchList.h"

namespace isles {

using namespace physics_detail;

namespace {

// Bullet's hooks are set before main, ahead of any Bullet allocation.
const bool kBulletMemoryInstalled = (InstallBulletMemory(), true);

constexpr float kRayStartEpsilon = 1e-4f;  // hits closer than this mean the ray starts inside
constexpr float kMaxRayLength = 1e5f;

bool NearlyEqual(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-7f;
}

// The same, with b's rotation already worked out.
bool NearlyEqual(const btTransform& a, const btTransform& b, const btQuaternion& bRotation) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::fabs(std::fabs(a.getRotation().dot(bRotation)) - 1.0f) < 1e-7f;
}

// a * b as btTransform's operator* works it out, the very same expression, but inline: the
// walkers' sync does it for every moved body.
[[gnu::always_inline]] inline btTransform Compose(const btTransform& a, const btTransform& b) {
    return btTransform(a.getBasis() * b.getBasis(), a(b.getOrigin()));
}

struct PairEvent {
    enum Kind { TriggerEnter, TriggerExit, CollisionEnter } kind;
    uint64_t sa, sb;
    Ref<Collider> a, b;
    btVector3 point{0, 0, 0};
    btVector3 normalOnB{0, 1, 0};  // points from b towards a
};

}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(SceneContext& s, std::function<PhysicsSettings()> fn)
        : scene(s), settingsFn(std::move(fn)), dispatcher(&config),
          world(&dispatcher, &broadphase, &solver, &config) {
        world.setGravity(ToBt(gravity));
        world.setForceUpdateAllAabbs(false);
    }
    ~Impl() {
        for (auto& st : colliders) {
            if (st->object) world.removeCollisionObject(st->object.get());
            st->collider->state_ = nullptr;
        }
        for (auto& b : bodies) {
            if (!b) continue;
            if (b->inWorld) world.removeRigidBody(b->body.get());
            b->rb->state_ = nullptr;
        }
        for (auto& e : entries) e->transform->SetWatch(nullptr);
    }

    SceneContext& scene;
    std::function<PhysicsSettings()> settingsFn;
    bool settingsApplied = false;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SteppedWorld world;

    Vec3 gravity = PhysicsSettings{}.gravity;
    float fixedStep = 0;  // 0: the scene's Time::fixedDeltaTime
    int maxSteps = PhysicsSettings{}.maxStepsPerFrame;
    bool queriesHitTriggers = PhysicsSettings{}.queriesHitTriggers;
    double accumulator = 0;
    int64_t steps = 0;

    std::vector<std::unique_ptr<ColliderState>> colliders;
    // A removed collider's state, with its shape, its Bullet object and its lists, waits here for
    // the next one added, so switching colliders off and on again allocates nothing.
    std::vector<std::unique_ptr<ColliderState>> spareStates;
    // In creation order; a removed body leaves a hole until half the list is holes, so removal
    // is O(1) amortised and the order (which Bullet's results depend on) never changes.
    std::vector<std::unique_ptr<BodyState>> bodies;
    size_t bodyHoles = 0;
    bool topologyDirty = false;
    std::vector<ColliderState*> pendingAttach;  // colliders with needsAttach
    std::vector<BodyState*> pendingRebuild;     // bodies with compoundDirty

    // Change tracking: the transforms followed (each one's watch is its entry; unfollowed entries
    // are kept for reuse), and those that changed since the last sync.
    std::vector<std::unique_ptr<TransformEntry>> entries;
    std::vector<std::unique_ptr<TransformEntry>> spareEntries;
    std::vector<TransformEntry*> movedEntries;
    std::vector<TransformEntry*> movedScratch;
    std::vector<BodyState*> movedBodies;
    std::vector<ColliderState*> movedColliders;

    using PairKey = std::pair<uint64_t, uint64_t>;  // the two colliders' sequences, lower first
    struct PairState {
        Ref<Collider> a, b;
        bool trigger = false;
    };
    // The pairs touching now, sorted by key: a flat list keeps its storage when pairs come and go.
    std::vector<std::pair<PairKey, PairState>> pairs;

    // Kept from one step or sync to the next so steady frames reuse their storage.
    std::vector<ColliderState*> attachScratch;
    std::vector<BodyState*> rebuildScratch;
    std::vector<btTransform> localScratch;
    std::vector<PairEvent> eventScratch;

    // Scratch space for queries.
    std::vector<btCollisionObject*> candidates;
    std::vector<std::pair<uint64_t, Collider*>> found;

    // ---- settings -----------------------------------------------------------------------------
    void ApplySettings() {
        if (settingsApplied) return;
        settingsApplied = true;
        if (!settingsFn) return;
        PhysicsSettings s = settingsFn();
        SetGravity(s.gravity);
        if (s.fixedTimestep && *s.fixedTimestep > 0) fixedStep = *s.fixedTimestep;
        if (s.maxStepsPerFrame > 0) maxSteps = s.maxStepsPerFrame;
        queriesHitTriggers = s.queriesHitTriggers;
    }

    void SetGravity(Vec3 g) {
        gravity = g;
        world.setGravity(ToBt(g));
        // Bodies outside the world (being rebuilt) get it when they are added again.
    }

    float Step() const { return fixedStep > 0 ? fixedStep : scene.GetTime().fixedDeltaTime; }

    // ---- registration -------------------------------------------------------------------------
    static TransformEntry* EntryOf(const Transform& t) { return static_cast<TransformEntry*>(t.watch()); }

    TransformEntry& Follow(Transform& t) {
        if (TransformEntry* e = EntryOf(t)) return *e;
        std::unique_ptr<TransformEntry> e;
        if (spareEntries.empty()) {
            e = std::make_unique<TransformEntry>();
        } else {
            e = std::move(spareEntries.back());
            spareEntries.pop_back();
        }
        e->transform = &t;
        e->queue = &movedEntries;
        e->slot = entries.size();
        t.SetWatch(e.get());
        entries.push_back(std::move(e));
        return *entries.back();
    }

    void Unfollow(Transform& t) {
        TransformEntry* e = EntryOf(t);
        if (!e || !e->colliders.empty() || e->body) return;
        t.SetWatch(nullptr);
        if (e->queued) std::erase(movedEntries, e);
        e->queued = false;
        const size_t i = e->slot;
        std::swap(entries[i], entries.back());
        entries[i]->slot = i;
        spareEntries.push_back(std::move(entries.back()));
        entries.pop_back();
    }

    // Colliders on objects not shown yet join when a reveal shows them. Their states, their
    // transforms' entries and room in every list are made with the scene, and Bullet's lists get
    // spare blocks for their objects, shapes, proxies and tree nodes (for every collider: those
    // shown now take theirs at the first sync), so the frame of a reveal asks the heap for
    // nothing of that. Meshes build their own shapes.
    void MakeRoomForHidden() {
        size_t hidden = 0, objects = 0, boxes = 0, spheres = 0, capsules = 0;
        for (Component* k : scene.AllComponents()) {
            auto* c = dynamic_cast<Collider*>(k);
            if (!c) continue;
            if (!c->state_) ++hidden;
            if (c->isTrigger() || !FindBody(*c)) ++objects;
            switch (c->Shape().kind) {
                case ShapeKind::Box: ++boxes; break;
                case ShapeKind::Sphere: ++spheres; break;
                case ShapeKind::Capsule: ++capsules; break;
                case ShapeKind::Mesh: break;
            }
        }
        if (!hidden) return;
        const size_t live = colliders.size() + hidden;
        for (auto* v : {&pendingAttach, &attachScratch, &movedColliders}) v->reserve(live);
        colliders.reserve(live);
        entries.reserve(entries.size() + hidden);
        for (auto* v : {&movedEntries, &movedScratch}) v->reserve(entries.capacity());
        while (spareStates.size() < hidden) spareStates.push_back(std::make_unique<ColliderState>());
        while (spareEntries.size() < hidden) {
            spareEntries.push_back(std::make_unique<TransformEntry>());
            spareEntries.back()->colliders.reserve(2);  // most transforms carry one or two
        }
        ReserveBulletBlocks(sizeof(btCollisionObject), objects);
        ReserveBulletBlocks(sizeof(btDbvtProxy), objects);
        ReserveBulletBlocks(sizeof(btDbvtNode), 2 * objects);  // a leaf, and the branch above it
        ReserveBulletBlocks(sizeof(btBoxShape), boxes);
        ReserveBulletBlocks(sizeof(btSphereShape), spheres);
        ReserveBulletBlocks(sizeof(btCapsuleShape), capsules);
    }

    // The contact scan's lists (points, touches, events, the touching pairs) reach a new high
    // whenever more things touch at once than ever before; with the scene they get room for as
    // many touches as the scene has colliders, shown or not, which play seldom passes. The step's
    // lists get room for every body and trigger (the objects a step can walk), the queries' lists
    // for every collider, the bodies' rebuild list for every body.
    void MakeRoomForContacts() {
        size_t all = 0, triggers = 0, rigidbodies = 0;
        for (Component* k : scene.AllComponents()) {
            if (auto* c = dynamic_cast<Collider*>(k)) {
                ++all;
                triggers += c->isTrigger();
            }
            rigidbodies += dynamic_cast<Rigidbody*>(k) != nullptr;
        }
        // Bodies also come with spawns (enemies, debris): room for a few dozen of those too.
        constexpr size_t kSpawnedBodies = 64;
        world.ReserveStepped(rigidbodies + triggers + kSpawnedBodies);
        pendingRebuild.reserve(rigidbodies + kSpawnedBodies);  // each body waits there once at most
        rebuildScratch.reserve(rigidbodies + kSpawnedBodies);  // the two swap
        candidates.reserve(all);  // a query meets each collider once at most
        found.reserve(all);
        pairs.reserve(all);
        contactScratch.reserve(2 * all);  // a pair often touches at a few points
        touchScratch.reserve(all);
        eventScratch.reserve(all);
    }

    std::unique_ptr<ColliderState> NewColliderState() {
        if (spareStates.empty()) return std::make_unique<ColliderState>();
        std::unique_ptr<ColliderState> st = std::move(spareStates.back());
        spareStates.pop_back();
        // As a new one, keeping only memory: the shape (built again in place when it is of the
        // same class), the Bullet object (constructed afresh in place) and the lists' storage.
        BuiltShape kept = std::move(st->shape);
        std::unique_ptr<btCollisionObject> spare = std::move(st->spareObject);
        *st = ColliderState{};
        st->shape.shape = std::move(kept.shape);
        st->shape.vertices = std::move(kept.vertices);
        st->shape.indices = std::move(kept.indices);
        st->shape.vertices.clear();
        st->shape.indices.clear();
        st->spareObject = std::move(spare);
        return st;
    }

    void MarkCompoundDirty(BodyState& b) {
        if (b.compoundDirty) return;
        b.compoundDirty = true;
        pendingRebuild.push_back(&b);
    }

    void RemoveBodySlot(BodyState& b) {
        size_t i = b.index;
        bodies[i].reset();
        if (++bodyHoles * 2 <= bodies.size()) return;
        std::erase_if(bodies, [](const std::unique_ptr<BodyState>& p) { return !p; });
        for (size_t k = 0; k < bodies.size(); ++k) bodies[k]->index = k;
        bodyHoles = 0;
    }

    static BodyState* FindBody(const Collider& c) {
        for (const Transform* t = &c.transform(); t; t = t->parent())
            if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>())
                if (rb->state_) return rb->state_;
        return nullptr;
    }

    void RemoveBodyFromWorld(BodyState& b) {
        if (!b.inWorld) return;
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }

    // Takes a collider out of Bullet; it is attached again (rebuilt) at the next sync.
    void Detach(ColliderState& st) {
        if (st.object) {
            world.removeCollisionObject(st.object.get());
            st.spareObject = std::move(st.object);  // Attach builds the next one in its memory
        }
        if (BodyState* b = st.body) {
            if (st.childIndex >= 0) {
                // The compound points at this collider's shape: out of the world until rebuilt.
                RemoveBodyFromWorld(*b);
                std::erase(b->solids, &st);
                MarkCompoundDirty(*b);
            } else {
                std::erase(b->triggers, &st);
            }
        }
        st.body = nullptr;
        st.childIndex = -1;
        if (!st.needsAttach) {
            st.needsAttach = true;
            pendingAttach.push_back(&st);
        }
        topologyDirty = true;
    }

    void Attach(ColliderState& st) {
        st.needsAttach = false;
        Collider& c = *st.collider;
        BodyState* b = FindBody(c);
        st.trigger = c.isTrigger();
        BuildShape(c.Shape(), ToBt(c.transform().lossyScale()), b != nullptr, st.shape);
        st.shape.shapeVersion = c.ShapeVersion();
        st.moved = false;
        if (!st.shape.shape) return;  // an empty mesh: nothing to collide with
        if (b && !st.trigger) {
            st.body = b;
            auto pos = std::upper_bound(b->solids.begin(), b->solids.end(), &st,
                                        [](ColliderState* x, ColliderState* y) { return x->sequence < y->sequence; });
            b->solids.insert(pos, &st);
            RemoveBodyFromWorld(*b);
            MarkCompoundDirty(*b);
            return;
        }
        std::unique_ptr<btCollisionObject> obj;
        if (st.spareObject) {
            // A fresh object in the old one's memory: every field as a new one has it.
            obj = std::move(st.spareObject);
            obj->~btCollisionObject();
            ::new (obj.get()) btCollisionObject();
        } else {
            obj = std::make_unique<btCollisionObject>();
        }
        obj->setCollisionShape(st.shape.shape.get());
        obj->setUserPointer(&st);
        obj->setUserIndex(kKindCollider);
        int flags = st.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
        if (b) {
            st.body = b;
            b->triggers.push_back(&st);
            st.group = kMovingTrigger;
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        } else {
            st.group = st.trigger ? kStaticTrigger : kStatic;
            flags |= btCollisionObject::CF_STATIC_OBJECT;
        }
        obj->setCollisionFlags(flags);
        obj->setWorldTransform(ColliderPose(c));
        obj->setInterpolationWorldTransform(obj->getWorldTransform());
        world.addCollisionObject(obj.get(), st.group, MaskFor(st.group));
        // Statics sleep, so Bullet neither refreshes their bounds nor pairs two of them.
        obj->forceActivationState(b ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        st.object = std::move(obj);
    }

    void ApplyBodyProps(BodyState& b) {
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        b.kinematic = rb.isKinematic_;
        int flags = body.getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        int bodyFlags = body.getFlags();
        if (b.kinematic) {
            body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setCollisionFlags(flags);
            float mass = std::max(rb.mass_, 1e-6f);
            body.setMassProps(mass, b.inertia * mass);
            body.forceActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0);
        }
        if (rb.useGravity_) {
            body.setFlags(bodyFlags & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(ToBt(gravity));
        } else {
            body.setFlags(bodyFlags | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
        body.setDamping(btClamped(rb.drag_, 0.0f, 1.0f), btClamped(rb.angularDrag_, 0.0f, 1.0f));
        body.setAngularFactor(rb.freezeRotation_ ? 0.0f : 1.0f);
        body.updateInertiaTensor();
        b.group = b.solids.empty() ? 0 : (b.kinematic ? kKinematic : kDynamic);
    }

    void AddBodyToWorld(BodyState& b) {
        if (b.inWorld) return;
        world.addRigidBody(b.body.get(), b.group, MaskFor(b.group));
        // addRigidBody hands world gravity to every body; ours may have it off.
        if (!b.rb->useGravity_) b.body->setGravity(btVector3(0, 0, 0));
        b.inWorld = true;
    }

    void RebuildBody(BodyState& b) {
        RemoveBodyFromWorld(b);
        Rigidbody& rb = *b.rb;
        const Transform& t = rb.transform();
        btTransform objPose = ObjectPose(t);
        btTransform inv = objPose.inverse();
        std::vector<btTransform>& local = localScratch;
        local.clear();
        btVector3 com(0, 0, 0);
        float volume = 0;
        for (ColliderState* st : b.solids) {
            local.push_back(inv * ColliderPose(*st->collider));
            com += local.back().getOrigin() * st->shape.volume;
            volume += st->shape.volume;
        }
        if (volume > 0) com /= volume;
        // One collider: its centre exactly, so its child transform has no offset left over.
        if (b.solids.size() == 1) com = local[0].getOrigin();
        b.com = com;
        b.plain = b.solids.size() == 1 && b.solids[0]->shape.shape->isConvex() &&
                  std::fabs(std::fabs(local[0].getRotation().w()) - 1.0f) < 1e-6f;
        // A plain body's shape sits at the body's own frame; drop the rounding left in the turn.
        if (b.plain) local[0] = btTransform(btMatrix3x3::getIdentity(), com);
        btTransform shift(btQuaternion::getIdentity(), -com);
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        for (size_t i = 0; i < b.solids.size(); ++i) {
            compound->addChildShape(shift * local[i], b.solids[i]->shape.shape.get());
            b.solids[i]->childIndex = static_cast<int>(i);
            b.solids[i]->childRotation = compound->getChildTransform(static_cast<int>(i)).getRotation();
        }
        // Unit-mass inertia; ApplyBodyProps scales it by the mass.
        if (b.plain || (b.solids.size() == 1 &&
                        std::fabs(std::fabs(local[0].getRotation().w()) - 1.0f) < 1e-6f)) {
            b.solids[0]->shape.shape->calculateLocalInertia(1.0f, b.inertia);
        } else if (!b.solids.empty()) {
            compound->calculateLocalInertia(1.0f, b.inertia);
        } else {
            b.inertia = btVector3(0.1f, 0.1f, 0.1f);
        }
        b.compound = std::move(compound);
        btCollisionShape* shape = b.compound.get();
        if (b.solids.empty()) shape = b.placeholder.get();
        else if (b.plain) shape = b.solids[0]->shape.shape.get();
        b.body->setCollisionShape(shape);
        ApplyBodyProps(b);
        btTransform pose = objPose * btTransform(btQuaternion::getIdentity(), com);
        b.body->setWorldTransform(pose);
        b.body->setInterpolationWorldTransform(pose);
        b.moved = false;
        b.compoundDirty = false;
        AddBodyToWorld(b);
    }

    // Attaches pending colliders in creation order, then rebuilds changed bodies in list order.
    void ProcessTopology() {
        std::vector<ColliderState*>& pending = attachScratch;
        std::vector<BodyState*>& rebuild = rebuildScratch;
        while (topologyDirty) {
            topologyDirty = false;
            pending.swap(pendingAttach);
            pendingAttach.clear();
            std::sort(pending.begin(), pending.end(),
                      [](ColliderState* a, ColliderState* b) { return a->sequence < b->sequence; });
            for (ColliderState* st : pending)
                if (st->needsAttach) Attach(*st);
            rebuild.swap(pendingRebuild);
            pendingRebuild.clear();
            std::sort(rebuild.begin(), rebuild.end(), [](BodyState* a, BodyState* b) { return a->index < b->index; });
            for (BodyState* b : rebuild)
                if (b->compoundDirty) RebuildBody(*b);
        }
        pending.clear();
        rebuild.clear();
    }

    // ---- sync ---------------------------------------------------------------------------------
    void MoveBody(BodyState& b) {
        btTransform objectPose = ObjectPose(b.rb->transform());
        // The identity basis itself: the same bits as one made from the identity rotation,
        // without working out a rotation matrix per moved body.
        btTransform pose = Compose(objectPose, btTransform(btMatrix3x3::getIdentity(), b.com));
        b.body->setWorldTransform(pose);
        if (!b.kinematic) {
            // Moving a dynamic body's transform teleports it.
            b.body->setInterpolationWorldTransform(pose);
            b.body->activate(true);
        }
        if (b.inWorld) world.UpdateBounds(b.body.get());
    }

    void UpdateCollider(ColliderState& st) {
        Collider& c = *st.collider;
        if (FindBody(c) != st.body || c.transform().lossyScale() != FromBt(st.shape.scale)) {
            Detach(st);
            return;
        }
        if (st.object) {
            btTransform pose = ColliderPose(c);
            if (NearlyEqual(pose, st.object->getWorldTransform())) return;
            st.object->setWorldTransform(pose);
            world.UpdateBounds(st.object.get());
        } else if (st.childIndex >= 0 && st.body && st.body->compound) {
            BodyState& b = *st.body;
            // A collider on the body's own object turns and moves with the body: its place in the
            // body changes only with its centre or scale, and those rebuild the body. Comparing
            // poses here could only see the rounding of a turn, and take a plain body for one
            // whose collider moved.
            if (&c.transform() == &b.rb->transform()) return;
            btTransform pose = ColliderPose(c);
            btTransform local = b.body->getWorldTransform().inverse() * pose;
            if (NearlyEqual(local, b.compound->getChildTransform(st.childIndex), st.childRotation)) return;
            if (b.plain) {
                // Its collider moved against the body (a child object of it): from now on the
                // body is the one-child compound, whose child can follow.
                bool wasIn = b.inWorld;
                RemoveBodyFromWorld(b);
                b.plain = false;
                b.body->setCollisionShape(b.compound.get());
                b.compound->updateChildTransform(st.childIndex, local, true);
                st.childRotation = local.getRotation();
                if (wasIn) AddBodyToWorld(b);
                return;
            }
            b.compound->updateChildTransform(st.childIndex, local, true);
            st.childRotation = local.getRotation();
            if (b.inWorld) world.UpdateBounds(b.body.get());
        }
    }

    // Whether a walker's own move may leave its body's update for the next sync. A walker turns
    // to face where it goes, then moves; syncing the turn before its move query is wasted when:
    //  - the query cannot see the body (it ignores the walker's object, and the body is the one
    //    solid collider there), and
    //  - the update would change nothing but the call count and the proxy's place in its stage
    //    list: a kinematic sphere centred on its object (its bounds do not turn) that has not
    //    moved or changed scale since its last update, whose proxy has the bounds it would get.
    // The next sync then does the update that sync would have done anyway (its call count is a
    // statistic nothing reads), and every step's bounds pass relinks every active proxy in object
    // order before the stages are read, so trees, pairs and stage lists come out the same.
    bool CanWait(const TransformEntry& e) const {
        const BodyState* b = e.body;
        if (!b || !b->moved || !b->kinematic || !b->plain || !b->inWorld || b->compoundDirty) return false;
        if (e.colliders.size() != 1 || b->solids.size() != 1 || e.colliders[0] != b->solids[0]) return false;
        const ColliderState& st = *b->solids[0];
        if (st.needsAttach || st.shape.kind != ShapeKind::Sphere) return false;
        if (b->com.x() != 0 || b->com.y() != 0 || b->com.z() != 0) return false;
        const btRigidBody& body = *b->body;
        if (body.getCollisionShape() != st.shape.shape.get() || !body.isActive() || !world.BoundsStand(body))
            return false;
        const Transform& t = *e.transform;
        const Vec3 p = t.position();
        const btVector3& at = body.getWorldTransform().getOrigin();
        if (!(p.x == at.x() && p.y == at.y() && p.z == at.z())) return false;
        // What UpdateCollider would check for this collider before it returns.
        return t.lossyScale() == FromBt(st.shape.scale) && FindBody(*st.collider) == b;
    }

    // Visits only what moved since the last sync: bodies first (in list order), then colliders
    // (in list order), the same order a full scan would take. `walker`: the object a move query
    // is for, whose pending update may wait (see CanWait).
    void Sync(const Transform* walker = nullptr) {
        if (topologyDirty) ProcessTopology();
        if (movedEntries.empty()) return;
        movedScratch.swap(movedEntries);
        movedEntries.clear();
        movedBodies.clear();
        movedColliders.clear();
        for (TransformEntry* e : movedScratch) {
            if (e->transform == walker && CanWait(*e)) {
                movedEntries.push_back(e);  // stays queued, its flags set
                continue;
            }
            e->queued = false;
            if (e->body && e->body->moved) movedBodies.push_back(e->body);
            for (ColliderState* st : e->colliders)
                if (st->moved) movedColliders.push_back(st);
        }
        movedScratch.clear();
        std::sort(movedBodies.begin(), movedBodies.end(), [](BodyState* a, BodyState* b) { return a->index < b->index; });
        std::sort(movedColliders.begin(), movedColliders.end(),
                  [](ColliderState* a, ColliderState* b) { return a->index < b->index; });
        for (BodyState* b : movedBodies) {
            b->moved = false;
            MoveBody(*b);
        }
        for (ColliderState* st : movedColliders) {
            st->moved = false;
            if (!st->needsAttach) UpdateCollider(*st);
        }
        if (topologyDirty) ProcessTopology();
    }

    void WriteBack() {
        for (auto& b : bodies) {
            if (!b || !b->inWorld || b->kinematic || !b->body->isActive()) continue;
            btTransform w = b->body->getWorldTransform() * btTransform(btMatrix3x3::getIdentity(), -b->com);
            Transform& t = b->rb->transform();
            t.SetPosition(FromBt(w.getOrigin()));
            if (!b->rb->freezeRotation_) t.SetRotation(FromBt(w.getRotation()));
            b->moved = false;  // Bullet already has it there
        }
    }

    // ---- contacts -----------------------------------------------------------------------------
    static ColliderState* StateOf(const btCollisionObject* o, int index) {
        if (o->getUserIndex() == kKindCollider) return static_cast<ColliderState*>(o->getUserPointer());
        if (o->getUserIndex() != kKindBody) return nullptr;
        auto* b = static_cast<BodyState*>(o->getUserPointer());
        if (index >= 0 && index < static_cast<int>(b->solids.size())) return b->solids[static_cast<size_t>(index)];
        return b->solids.size() == 1 ? b->solids[0] : nullptr;
    }

    struct Touch {
        ColliderState *a = nullptr, *b = nullptr;
        bool trigger = false;
        bool deep = false;
        btVector3 point{0, 0, 0}, normalOnB{0, 1, 0};
    };

    // One contact point of a step, in the order Bullet lists them.
    struct ContactPoint {
        PairKey key;
        size_t order;  // place in Bullet's list (std::stable_sort would allocate a buffer)
        ColliderState *a, *b;
        bool trigger, deep;
        btVector3 point, normalOnB;
    };
    std::vector<ContactPoint> contactScratch;
    std::vector<std::pair<PairKey, Touch>> touchScratch;

    std::pair<PairKey, PairState>* FindPair(const PairKey& key) {
        auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                                   [](const std::pair<PairKey, PairState>& p, const PairKey& k) { return p.first < k; });
        return it != pairs.end() && it->first == key ? &*it : nullptr;
    }

    void SetPair(const PairKey& key, PairState state) {
        auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                                   [](const std::pair<PairKey, PairState>& p, const PairKey& k) { return p.first < k; });
        if (it != pairs.end() && it->first == key) it->second = std::move(state);
        else pairs.insert(it, {key, std::move(state)});
    }

    void ScanContacts(std::vector<PairEvent>& events) {
        std::vector<ContactPoint>& points = contactScratch;
        points.clear();
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            bool trig = ((o0->getCollisionFlags() | o1->getCollisionFlags()) &
                         btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
            // A body against a lone collider reports the point on the collider's surface,
            // whichever way round Bullet keeps the pair.
            bool pointOnA = o0->getUserIndex() != kKindBody && o1->getUserIndex() == kKindBody;
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& p = m->getContactPoint(j);
                bool deep = p.getDistance() <= 0;
                if (trig && !deep) continue;
                ColliderState* a = StateOf(o0, p.m_index0);
                ColliderState* b = StateOf(o1, p.m_index1);
                if (!a || !b || a == b) continue;
                if (a->body && a->body == b->body) continue;
                if (!trig) {
                    bool dynamic = (a->body && !a->body->kinematic) || (b->body && !b->body->kinematic);
                    if (!dynamic) continue;
                }
                bool swap = a->sequence > b->sequence;
                PairKey key = swap ? PairKey(b->sequence, a->sequence) : PairKey(a->sequence, b->sequence);
                // Bullet's normal points from body1 to body0; keep it pointing from b to a.
                points.push_back({key, points.size(), swap ? b : a, swap ? a : b, trig, deep,
                                  pointOnA ? p.getPositionWorldOnA() : p.getPositionWorldOnB(),
                                  swap ? -p.m_normalWorldOnB : p.m_normalWorldOnB});
            }
        }
        // Fold the points into one touch per pair, in key order; within a pair the points keep
        // Bullet's order, so the first deep one gives the point and the last one the trigger flag.
        std::sort(points.begin(), points.end(), [](const ContactPoint& x, const ContactPoint& y) {
            return x.key != y.key ? x.key < y.key : x.order < y.order;
        });
        std::vector<std::pair<PairKey, Touch>>& now = touchScratch;
        now.clear();
        for (const ContactPoint& c : points) {
            if (now.empty() || now.back().first != c.key) now.push_back({c.key, Touch{}});
            Touch& t = now.back().second;
            t.a = c.a;
            t.b = c.b;
            t.trigger = c.trigger;
            if (c.deep && !t.deep) {
                t.point = c.point;
                t.normalOnB = c.normalOnB;
            }
            t.deep |= c.deep;
        }
        auto findNow = [&now](const PairKey& key) -> const Touch* {
            auto it = std::lower_bound(now.begin(), now.end(), key,
                                       [](const std::pair<PairKey, Touch>& p, const PairKey& k) { return p.first < k; });
            return it != now.end() && it->first == key ? &it->second : nullptr;
        };
        // Exits first: pairs that stopped touching (triggers: no point at or below zero distance;
        // collisions: no contact left at all).
        size_t kept = 0;
        for (size_t i = 0; i < pairs.size(); ++i) {
            auto& [key, state] = pairs[i];
            const Touch* found = findNow(key);
            bool still = found && found->trigger == state.trigger && (!state.trigger || found->deep);
            if (still) {
                if (kept != i) pairs[kept] = std::move(pairs[i]);
                ++kept;
                continue;
            }
            if (state.trigger) events.push_back({PairEvent::TriggerExit, key.first, key.second, state.a, state.b});
        }
        pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(kept), pairs.end());
        for (auto& [key, t] : now) {
            if (!t.deep || FindPair(key)) continue;
            PairEvent e{t.trigger ? PairEvent::TriggerEnter : PairEvent::CollisionEnter, key.first, key.second,
                        Ref<Collider>(t.a->collider), Ref<Collider>(t.b->collider)};
            e.point = t.point;
            e.normalOnB = t.normalOnB;
            events.push_back(e);
        }
    }

    // The components told about a collider's contacts: those on its object, and on its body's
    // object when that is another one.
    static void Receivers(Collider& c, std::vector<Component*>& out) {
        out.clear();
        auto add = [&out](GameObject& go) {
            if (go.IsDestroying() || !go.activeInHierarchy()) return;
            for (auto& comp : go.Components())
                if (!comp->IsDestroying() && comp->IsActiveAndEnabled()) out.push_back(comp.get());
        };
        add(c.gameObject());
        if (c.state_ && c.state_->body && &c.state_->body->rb->gameObject() != &c.gameObject())
            add(c.state_->body->rb->gameObject());
    }

    Collision MakeCollision(Collider& other, const PairEvent& e, bool forA) {
        Collision col;
        col.collider = &other;
        col.gameObject = &other.gameObject();
        col.rigidbody = other.state_ && other.state_->body ? other.state_->body->rb : nullptr;
        col.point = FromBt(e.point);
        col.normal = FromBt(forA ? e.normalOnB : -e.normalOnB);
        return col;
    }

    void Deliver(std::vector<PairEvent>& events) {
        ScratchList<Component*>::Lease lease(ScratchList<Component*>::ForThread());
        std::vector<Component*>& receivers = *lease;
        for (PairEvent& e : events) {
            Collider* a = e.a.Get();
            Collider* b = e.b.Get();
            if (!a || !b) continue;
            if (e.kind == PairEvent::TriggerExit) {
                Receivers(*a, receivers);
                for (Component* c : receivers) c->OnTriggerExit(*b);
                Receivers(*b, receivers);
                for (Component* c : receivers) c->OnTriggerExit(*a);
                continue;
            }
            // An enter counts only if both are still there when its turn comes.
            if (!a->state_ || !b->state_) continue;
            SetPair({e.sa, e.sb}, {e.a, e.b, e.kind == PairEvent::TriggerEnter});
            if (e.kind == PairEvent::TriggerEnter) {
                Receivers(*a, receivers);
                for (Component* c : receivers) c->OnTriggerEnter(*b);
                if (!b->state_) continue;
                Receivers(*b, receivers);
                for (Component* c : receivers) c->OnTriggerEnter(*a);
            } else {
                Rigidbody* ra = a->state_->body ? a->state_->body->rb : nullptr;
                Rigidbody* rbb = b->state_->body ? b->state_->body->rb : nullptr;
                Vec3 va = ra && a->state_->body ? FromBt(a->state_->body->preVelocity) : Vec3{};
                Vec3 vb = rbb && b->state_->body ? FromBt(b->state_->body->preVelocity) : Vec3{};
                Collision forA = MakeCollision(*b, e, true);
                forA.relativeVelocity = va - vb;
                Collision forB = MakeCollision(*a, e, false);
                forB.relativeVelocity = vb - va;
                Receivers(*a, receivers);
                for (Component* c : receivers) c->OnCollisionEnter(forA);
                if (!b->state_) continue;
                Receivers(*b, receivers);
                for (Component* c : receivers) c->OnCollisionEnter(forB);
            }
        }
    }

    void StepOnce(float dt) {
        Sync();
        for (auto& b : bodies)
            if (b) b->preVelocity = b->body->getLinearVelocity();
        world.Step(dt);
        ++steps;
        WriteBack();
        // A step run from inside a contact message finds the kept list taken and uses its own.
        std::vector<PairEvent> events;
        events.swap(eventScratch);
        ScanContacts(events);
        Deliver(events);
        events.clear();
        eventScratch.swap(events);
    }

    // Ends the removed collider's overlaps; its partners hear an exit unless the whole scene is
    // going away (then nobody is told anything).
    void EndPairs(Collider& c, ColliderState& st) {
        bool teardown = !(c.IsDestroying() || c.gameObject().IsDestroying() ||
                          !c.gameObject().activeInHierarchy() || !c.enabled());
        ScratchList<Ref<Collider>>::Lease partners(ScratchList<Ref<Collider>>::ForThread());
        std::erase_if(pairs, [&](const std::pair<PairKey, PairState>& p) {
            if (p.first.first != st.sequence && p.first.second != st.sequence) return false;
            if (p.second.trigger) partners->push_back(p.first.first == st.sequence ? p.second.b : p.second.a);
            return true;
        });
        if (teardown) return;
        ScratchList<Component*>::Lease receivers(ScratchList<Component*>::ForThread());
        for (auto& p : *partners) {
            Collider* other = p.Get();
            if (!other || !other->state_) continue;
            Receivers(*other, *receivers);
            for (Component* comp : *receivers) comp->OnTriggerExit(c);
        }
    }

    // ---- queries ------------------------------------------------------------------------------
    bool SeesTriggers(QueryTriggers q) const {
        return q == QueryTriggers::UseDefault ? queriesHitTriggers : q == QueryTriggers::Collide;
    }

    static bool Passes(const ColliderState& st, uint32_t bits, bool triggers) {
        int layer = st.collider->gameObject().layer;
        if (layer < 0 || layer > 31 || !((bits >> layer) & 1u)) return false;
        return triggers || !st.trigger;
    }
};

// ---- the public face ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(SceneContext& scene, std::function<PhysicsSettings()> settings)
    : impl_(std::make_unique<Impl>(scene, std::move(settings))) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnSceneLoaded() {
    impl_->ApplySettings();
    impl_->MakeRoomForHidden();
    impl_->MakeRoomForContacts();
    physics_detail::WarmBulletBlocks();
}

void PhysicsWorld::Tick() {
    Impl& m = *impl_;
    m.ApplySettings();
    float dt = m.scene.GetTime().deltaTime;
    if (!(dt > 0)) return;
    float step = m.Step();
    if (!(step > 0)) return;
    m.accumulator += dt;
    int n = 0;
    while (m.accumulator + 1e-7 >= step && n < m.maxSteps) {
        m.StepOnce(step);
        m.accumulator -= step;
        ++n;
    }
    // A frame longer than maxSteps fixed steps drops the rest rather than falling behind for good.
    if (n == m.maxSteps && m.accumulator >= step) m.accumulator = 0;
}

Vec3 PhysicsWorld::Gravity() const { return impl_->gravity; }
// A value set in code before the first tick stays: the settings are taken first.
void PhysicsWorld::SetGravity(Vec3 g) {
    impl_->ApplySettings();
    impl_->SetGravity(g);
}
float PhysicsWorld::FixedTimestep() const { return impl_->Step(); }
void PhysicsWorld::SetFixedTimestep(float seconds) {
    impl_->ApplySettings();
    if (seconds > 0) impl_->fixedStep = seconds;
}
bool PhysicsWorld::QueriesHitTriggers() const { return impl_->queriesHitTriggers; }
void PhysicsWorld::SetQueriesHitTriggers(bool on) {
    impl_->ApplySettings();
    impl_->queriesHitTriggers = on;
}
void PhysicsWorld::SyncTransforms() { impl_->Sync(); }
int64_t PhysicsWorld::StepCount() const { return impl_->steps; }

int PhysicsWorld::CompoundBodies() const {
    int n = 0;
    for (const auto& b : impl_->bodies)
        if (b && b->inWorld && !b->solids.empty() && !b->plain) ++n;
    return n;
}

const btBroadphaseInterface& physics_detail::BroadphaseOf(PhysicsWorld& world) { return world.Internals().broadphase; }
btCollisionWorld& physics_detail::CollisionWorldOf(PhysicsWorld& world) { return world.Internals().world; }
const btVector3& physics_detail::AngularVelocityOf(PhysicsWorld& world, btRigidBody& body) {
    return world.Internals().world.AngularVelocity(body);
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.state_) return;
    auto st = impl_->NewColliderState();
    st->collider = &c;
    st->ref = Ref<Collider>(&c);
    st->sequence = c.Life().sequence;
    // The memory its first attach will use (at the next sync, often a frame later), taken now:
    // its Bullet object, unless it will be a solid part of a body, and a first build of its shape,
    // which that attach builds again in place. A mesh is built once, then.
    const bool solidOfBody = !c.isTrigger() && Impl::FindBody(c);
    if (!st->spareObject && !solidOfBody) st->spareObject = std::make_unique<btCollisionObject>();
    if (c.Shape().kind != ShapeKind::Mesh)
        BuildShape(c.Shape(), ToBt(c.transform().lossyScale()), solidOfBody, st->shape);
    c.state_ = st.get();
    st->index = impl_->colliders.size();
    impl_->pendingAttach.push_back(st.get());
    impl_->Follow(c.transform()).colliders.push_back(st.get());
    impl_->colliders.push_back(std::move(st));
    impl_->topologyDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    ColliderState* st = c.state_;
    if (!st) return;
    Impl& m = *impl_;
    m.Detach(*st);
    m.EndPairs(c, *st);
    c.state_ = nullptr;
    std::erase(m.pendingAttach, st);
    if (TransformEntry* e = Impl::EntryOf(c.transform())) std::erase(e->colliders, st);
    m.Unfollow(c.transform());
    size_t i = st->index;
    std::swap(m.colliders[i], m.colliders.back());
    m.colliders[i]->index = i;
    m.spareStates.push_back(std::move(m.colliders.back()));
    m.colliders.pop_back();
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    if (c.state_) impl_->Detach(*c.state_);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.state_) return;
    Impl& m = *impl_;
    auto b = std::make_unique<BodyState>();
    b->rb = &rb;
    b->ref = Ref<Rigidbody>(&rb);
    b->sequence = rb.Life().sequence;
    b->placeholder = std::make_unique<btSphereShape>(0.05f);
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, b->placeholder.get(), btVector3(1, 1, 1));
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(b.get());
    b->body->setUserIndex(kKindBody);
    btTransform pose = ObjectPose(rb.transform());
    b->body->setWorldTransform(pose);
    b->body->setInterpolationWorldTransform(pose);
    m.ApplyBodyProps(*b);
    rb.state_ = b.get();
    b->index = m.bodies.size();
    m.pendingRebuild.push_back(b.get());
    m.Follow(rb.transform()).body = b.get();
    m.bodies.push_back(std::move(b));
    // Colliders below that now belong to this body move into it at the next sync.
    std::vector<Collider*> below;
    rb.gameObject().GetComponentsInChildren(below, true);
    // Room for them all, made now rather than when they join it at the next sync.
    rb.state_->solids.reserve(below.size());
    rb.state_->triggers.reserve(below.size());
    for (Collider* c : below)
        if (c->state_ && Impl::FindBody(*c) == rb.state_) m.Detach(*c->state_);
    m.topologyDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    BodyState* b = rb.state_;
    if (!b) return;
    Impl& m = *impl_;
    m.RemoveBodyFromWorld(*b);
    std::vector<ColliderState*> members = b->solids;
    members.insert(members.end(), b->triggers.begin(), b->triggers.end());
    for (ColliderState* st : members) m.Detach(*st);
    rb.state_ = nullptr;
    if (b->compoundDirty) std::erase(m.pendingRebuild, b);
    if (TransformEntry* e = Impl::EntryOf(rb.transform())) e->body = nullptr;
    m.Unfollow(rb.transform());
    m.RemoveBodySlot(*b);
    m.topologyDirty = true;
}

void PhysicsWorld::BodyChanged(Rigidbody& rb) {
    BodyState* b = rb.state_;
    if (!b) return;
    Impl& m = *impl_;
    bool wasIn = b->inWorld;
    bool wasKinematic = b->kinematic;
    m.RemoveBodyFromWorld(*b);
    if (wasKinematic && !rb.isKinematic_) {
        // Leaving kinematic: start from where the transform put it, at rest.
        btTransform pose = ObjectPose(rb.transform()) * btTransform(btQuaternion::getIdentity(), b->com);
        b->body->setWorldTransform(pose);
        b->body->setInterpolationWorldTransform(pose);
        b->body->setLinearVelocity(btVector3(0, 0, 0));
        b->body->setAngularVelocity(btVector3(0, 0, 0));
    }
    m.ApplyBodyProps(*b);
    if (wasIn && !b->compoundDirty) m.AddBodyToWorld(*b);
}

// ---- queries -----------------------------------------------------------------------------------

namespace {

struct AabbCollector final : btBroadphaseAabbCallback {
    std::vector<btCollisionObject*>* out = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

struct RayHitRecord {
    ColliderState* st;
    float fraction;
    btVector3 normal;
};

// Filters by layer and trigger flag per collider (a body's colliders one by one), skips hits at
// the ray's start, and keeps the nearest hit, or every hit.
struct RayCollector final : btCollisionWorld::RayResultCallback {
    uint32_t bits = 0;
    bool triggers = true;
    float length = 1;
    btVector3 from{0, 0, 0}, to{0, 0, 1}, dir{0, 0, 1};
    std::vector<RayHitRecord>* all = nullptr;
    mutable ColliderState* best = nullptr;
    mutable float bestFraction = 1.0f;
    mutable btVector3 bestNormal{0, 1, 0};

    // Boxes, spheres, capsules and hulls get our exact test here (Bullet's convex cast rounds
    // box edges by the margin, metres off at grazing angles); only concave meshes go on to
    // Bullet's triangle test, which reports through addSingleResult.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj->getUserIndex() == kKindCollider) {
            auto* st = static_cast<ColliderState*>(obj->getUserPointer());
            if (!PhysicsWorld::Impl::Passes(*st, bits, triggers)) return false;
            return Test(*st, obj->getWorldTransform());
        }
        if (obj->getUserIndex() == kKindBody) {
            auto* b = static_cast<BodyState*>(obj->getUserPointer());
            for (ColliderState* st : b->solids)
                if (PhysicsWorld::Impl::Passes(*st, bits, triggers))
                    Test(*st, obj->getWorldTransform() * b->compound->getChildTransform(st->childIndex));
        }
        return false;
    }

    // True when Bullet must test the shape itself.
    bool Test(ColliderState& st, const btTransform& pose) const {
        float t;
        btVector3 n;
        RayAnswer a = RayTest(st.shape, pose, from, dir, length, t, n);
        if (a == RayAnswer::AskBullet) return true;
        if (a == RayAnswer::Hit) Record(&st, t / length, n);
        return false;
    }

    void Record(ColliderState* st, float fraction, const btVector3& n) const {
        if (all) {
            all->push_back({st, fraction, n});
        } else if (fraction < bestFraction) {
            bestFraction = fraction;
            best = st;
            bestNormal = n;
        }
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const btCollisionObject* obj = r.m_collisionObject;
        ColliderState* st = nullptr;
        if (obj->getUserIndex() == kKindCollider) {
            st = static_cast<ColliderState*>(obj->getUserPointer());
        } else if (obj->getUserIndex() == kKindBody) {
            auto* b = static_cast<BodyState*>(obj->getUserPointer());
            int i = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
            if (i >= 0 && i < static_cast<int>(b->solids.size())) st = b->solids[static_cast<size_t>(i)];
        }
        if (!st || !PhysicsWorld::Impl::Passes(*st, bits, triggers)) return m_closestHitFraction;
        if (r.m_hitFraction * length <= kRayStartEpsilon) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : obj->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Record(st, r.m_hitFraction, n);
        // Nearer mesh triangles may still come; farther ones need not be tested.
        if (!all) m_closestHitFraction = std::min(m_closestHitFraction, bestFraction);
        return m_closestHitFraction;
    }
};

RaycastHit MakeHit(const RayCollector& ray, ColliderState& st, float fraction, const btVector3& normal) {
    RaycastHit h;
    h.collider = st.collider;
    h.rigidbody = st.body ? st.body->rb : nullptr;
    h.point = FromBt(ray.from.lerp(ray.to, fraction));
    h.normal = FromBt(normal.length2() > 0 ? normal.normalized() : normal);
    h.distance = fraction * ray.length;
    return h;
}

// Casts the ray into `cb` (false, with nothing cast, for a zero direction or no distance).
// Every object's group is let through: a ray callback's default group is 1, which hides
// objects whose mask lacks bit 0; the layers are filtered per collider instead.
bool CastRay(PhysicsWorld::Impl& m, Vec3 origin, Vec3 direction, float maxDistance, const LayerMask& mask,
             QueryTriggers triggers, RayCollector& cb) {
    Vec3 dir = direction.Normalized();
    if (dir.SqrLength() == 0 || !(maxDistance > 0)) return false;
    cb.length = std::min(maxDistance, kMaxRayLength);
    m.Sync();
    cb.bits = mask.Bits(m.scene);
    cb.triggers = m.SeesTriggers(triggers);
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + dir * cb.length);
    cb.dir = ToBt(dir);
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = -1;
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    m.world.RayTest(cb.from, cb.to, cb);
    return true;
}

}  // namespace

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit& hit,
                              const LayerMask& mask, QueryTriggers triggers) {
    return CapsuleCast(origin, origin, radius, direction, maxDistance, hit, mask, triggers);
}

bool PhysicsWorld::CapsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, float maxDistance,
                               RaycastHit& hit, const LayerMask& mask, QueryTriggers triggers) {
    Impl& m = *impl_;
    Vec3 dir = direction.Normalized();
    if (dir.SqrLength() == 0 || !(maxDistance > 0) || !(radius > 0)) return false;
    m.Sync();
    SweepFilter filter;
    filter.bits = mask.Bits(m.scene);
    filter.triggers = m.SeesTriggers(triggers);
    btVector3 a = ToBt(point1), b = ToBt(point2), axis = b - a;
    float length = axis.length();
    btSphereShape sphere(radius);
    btCapsuleShape capsule(radius, length);  // along its local y
    btTransform from(btQuaternion::getIdentity(), (a + b) * 0.5f);
    if (length > 1e-6f) from.setRotation(shortestArcQuat(btVector3(0, 1, 0), axis / length));
    const btConvexShape& shape = length > 1e-6f ? static_cast<const btConvexShape&>(capsule) : sphere;
    SweepHit h;
    if (!Sweep(m.world, shape, from, ToBt(dir), std::min(maxDistance, kMaxRayLength), filter, h)) return false;
    hit = ToRaycastHit(h);
    return true;
}

MoveResult PhysicsWorld::MoveAndSlide(Vec3 position, const CastShape& shape, Vec3 motion, const MoveSettings& settings) {
    Impl& m = *impl_;
    m.Sync(settings.ignore);
    SweepFilter filter;
    filter.bits = settings.mask.Bits(m.scene);
    filter.ignore = settings.ignore;
    return SlideMove(m.world, position, shape, motion, filter, settings.skinWidth);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, const LayerMask& mask, QueryTriggers triggers) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, out, mask, triggers);
    return out;
}

size_t PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, const LayerMask& mask,
                                   QueryTriggers triggers) {
    Impl& m = *impl_;
    out.clear();
    if (!(radius >= 0)) return 0;
    m.Sync();
    uint32_t bits = mask.Bits(m.scene);
    bool seeTriggers = m.SeesTriggers(triggers);
    btVector3 c = ToBt(center), ext(radius, radius, radius);
    m.candidates.clear();
    m.found.clear();
    AabbCollector cb;
    cb.out = &m.candidates;
    m.broadphase.aabbTest(c - ext, c + ext, cb);
    for (btCollisionObject* obj : m.candidates) {
        if (obj->getUserIndex() == kKindCollider) {
            auto* st = static_cast<ColliderState*>(obj->getUserPointer());
            if (Impl::Passes(*st, bits, seeTriggers) && SphereTouches(st->shape, obj->getWorldTransform(), c, radius))
                m.found.emplace_back(st->sequence, st->collider);
        } else if (obj->getUserIndex() == kKindBody) {
            auto* b = static_cast<BodyState*>(obj->getUserPointer());
            for (ColliderState* st : b->solids) {
                if (!Impl::Passes(*st, bits, seeTriggers)) continue;
                btTransform pose = obj->getWorldTransform() * b->compound->getChildTransform(st->childIndex);
                if (SphereTouches(st->shape, pose, c, radius)) m.found.emplace_back(st->sequence, st->collider);
            }
        }
    }
    std::sort(m.found.begin(), m.found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    out.reserve(m.found.size());
    for (auto& f : m.found) out.push_back(f.second);
    return out.size();
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, const LayerMask& mask, RaycastHit& hit,
                           QueryTriggers triggers) {
    RayCollector cb;
    if (!CastRay(*impl_, origin, direction, maxDistance, mask, triggers, cb) || !cb.best) return false;
    hit = MakeHit(cb, *cb.best, cb.bestFraction, cb.bestNormal);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, const LayerMask& mask,
                                                 QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    std::vector<RayHitRecord> records;
    RayCollector cb;
    cb.all = &records;
    if (!CastRay(*impl_, origin, direction, maxDistance, mask, triggers, cb)) return out;
    // One hit per collider (a mesh reports every triangle): keep the nearest.
    std::sort(records.begin(), records.end(), [](const RayHitRecord& a, const RayHitRecord& b) {
        if (a.st->sequence != b.st->sequence) return a.st->sequence < b.st->sequence;
        return a.fraction < b.fraction;
    });
    records.erase(std::unique(records.begin(), records.end(),
                              [](const RayHitRecord& a, const RayHitRecord& b) { return a.st == b.st; }),
                  records.end());
    std::stable_sort(records.begin(), records.end(),
                     [](const RayHitRecord& a, const RayHitRecord& b) { return a.fraction < b.fraction; });
    for (auto& r : records) out.push_back(MakeHit(cb, *r.st, r.fraction, r.normal));
    return out;
}

}  // namespace isles
