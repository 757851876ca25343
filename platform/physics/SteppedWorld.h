#pragma once
// Internal to platform/physics: the Bullet world, stepped without walking the static colliders.
//
// A step of Bullet's world loops over every collision object several times (kinematic state,
// bounds, the island bookkeeping) although a sleeping static collider takes no part in any of it:
// it is never active, never joins an island and keeps the same island tag, companion id and hit
// fraction step after step. So the statics stay in the world (its object list, in the very place
// Bullet gives them, and its broadphase, where steps and queries meet them) but a step only sees
// the other objects, in the order they have in that list. Results are those of a plain step; the
// cost of a step follows the moving objects, and adding or removing a static costs nothing more.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <vector>

namespace isles::physics_detail {

class SteppedWorld final : public btDiscreteDynamicsWorld {
public:
    SteppedWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                 btCollisionConfiguration* config);

    void addCollisionObject(btCollisionObject* obj, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* obj) override;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;

    // One fixed step of `dt` over the moving objects only.
    void Step(btScalar dt);

    // Bullet's own loop, but a kinematic body that stands still reuses the velocities its last
    // step worked out from the very same poses (the rotation part costs a matrix inverse and a
    // quaternion per body per step, and comes out a tiny non-zero turn, so it is kept, not zeroed).
    // When nothing in the step can read it (see TurnsMayWait), a body that never sleeps gets its
    // turn rate (angular and interpolated angular velocity) only when asked for: read it through
    // AngularVelocity, not from the body, and give such a body no motion state. Everything else
    // is set as Bullet sets it; taking the body out of the world works its turn rate out first.
    void saveKinematicState(btScalar timeStep) override;
    // Bullet's, after working out the waiting turn rates when there are contacts to solve.
    void solveConstraints(btContactSolverInfo& info) override;
    // The body's angular velocity, a waiting one worked out first (bit for bit Bullet's).
    const btVector3& AngularVelocity(btRigidBody& body);
    // Works out every waiting turn rate (tests that read bodies directly call it).
    void WorkOutTurns();

    // Bullet's updateSingleAabb for static and kinematic objects in the moving tree, done here
    // step for step: the same bounds, the same counters, the same leaf updates (Bullet's own tree
    // calls), the same relinking of the stage lists and the same pairs offered in the same order,
    // without its virtual calls, and with a tighter walk for the pair search. A dynamic body (its
    // bounds cover its last pose too) and a proxy in the resting tree go to Bullet.
    // The pair search of a moved leaf is left out when it could only count (see CannotPair): the
    // count of new pairs then falls short of Bullet's, by an amount no clean-up can tell.
    void UpdateBounds(btCollisionObject* obj);
    // Whether UpdateBounds would now find the very bounds the object's proxy already has, in the
    // moving tree of Bullet's own dbvt broadphase: then it only counts the call and relinks the
    // proxy at the head of the current stage list (the leaf holds those bounds whole).
    bool BoundsStand(const btCollisionObject& obj) const;
    // Bullet's rayTest, walking its dbvt broadphase here: the same ray set-up, the same box test
    // per node and the same order (the moving tree, then the resting one; in each the second
    // child first), so the callback meets the same objects in the same order as in Bullet's.
    void RayTest(const btVector3& from, const btVector3& to, RayResultCallback& callback);
    // The step's pass over the objects it walks, through UpdateBounds.
    void updateAabbs() override;

    // Objects a step walks (tests and benchmarks use it).
    int SteppedCount() const { return static_cast<int>(moving_.size()); }
    // Room in the stepped lists for `objects` objects, so that many join without them growing.
    void ReserveStepped(size_t objects);

private:
    // The inputs and outputs of a kinematic body's last velocity update, by its place in the
    // stepped list (dropped whenever that list is rebuilt).
    struct KinematicMemo {
        const btRigidBody* body = nullptr;
        btTransform from, to;
        btScalar step = 0;
        btVector3 linear, angular;
        // A turn rate not yet worked out: the body and the poses and step it is due for.
        btRigidBody* waiting = nullptr;
        btTransform waitFrom, waitTo;
        btScalar waitStep = 0;
    };
    bool TurnsMayWait();
    void WorkOutTurn(KinematicMemo& m);
    void WorkOutTurn(const btRigidBody& body);

    // The proxies of the world by filter: how many have each group and mask (filters are set when
    // a proxy is made; platform/physics changes one by taking the object out and back in).
    struct FilterCount {
        int group = 0, mask = 0, proxies = 0;
    };
    void CountFilter(int group, int mask, int delta);
    bool CannotPair(const btDbvtProxy& proxy) const;

    static bool Skipped(const btCollisionObject& obj);
    void Relink(btDbvtProxy* proxy);
    static void KeepBounds(btCollisionObject& obj, const btDbvtProxy& proxy);
    static bool BoundsKept(const btCollisionObject& obj, const btDbvtProxy& proxy);
    void Track(btCollisionObject* obj);
    void Untrack(btCollisionObject* obj);
    void CollideLeaf(const btDbvtNode* root, const btDbvtNode* leaf);
    struct Ray;
    void RayLeaves(const btDbvtNode* root, const Ray& ray, RayResultCallback& callback);

    std::vector<btCollisionObject*> moving_;       // every object a step sees, in no order
    btAlignedObjectArray<btCollisionObject*> ordered_;  // the same, in the world list's order
    bool orderDirty_ = true;
    std::vector<KinematicMemo> memo_;
    bool anyWaiting_ = false;
    btDbvtBroadphase* dbvt_ = nullptr;  // the broadphase, when it is exactly Bullet's dbvt one
    std::vector<const btDbvtNode*> walkStack_;  // the tree walks' stack, kept from walk to walk
    std::vector<FilterCount> filters_;
    int filteredProxies_ = 0;  // the sum of filters_' counts
};

}  // namespace isles::physics_detail
