// The world steps without walking its static colliders: the results must be those of Bullet's
// own step, bit for bit, whatever statics come and go in between (removals reorder Bullet's
// object list, and the step must follow that order).
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "platform/physics/SteppedWorld.h"

using isles::physics_detail::SteppedWorld;

namespace {

// One Bullet world and what lives in it; `World` is the plain world or ours.
template <class World>
struct Rig {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape ground{btVector3(20, 0.5f, 20)};
    btSphereShape ball{0.4f};
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    Rig() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
    }
    ~Rig() {
        for (auto& b : bodies)
            if (b) world.removeRigidBody(b.get());
        for (auto& s : statics)
            if (s) world.removeCollisionObject(s.get());
    }
    void AddStatic(btCollisionShape& shape, btVector3 at) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(o.get(), 1, 4 | 8);
        o->forceActivationState(ISLAND_SLEEPING);
        statics.push_back(std::move(o));
    }
    void RemoveStatic(size_t i) {
        world.removeCollisionObject(statics[i].get());
        statics[i].reset();
    }
    void AddBody(btCollisionShape& shape, btVector3 at, bool kinematic) {
        btVector3 inertia(0, 0, 0);
        float mass = kinematic ? 0 : 1;
        if (!kinematic) shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        auto b = std::make_unique<btRigidBody>(info);
        b->setWorldTransform(btTransform(btQuaternion(0.1f, 0.2f, 0.05f), at));
        if (kinematic) {
            b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            b->forceActivationState(DISABLE_DEACTIVATION);
        }
        world.addRigidBody(b.get(), kinematic ? 8 : 4, kinematic ? 4 : 1 | 4 | 8);
        bodies.push_back(std::move(b));
    }
    void RemoveBody(size_t i) {
        world.removeRigidBody(bodies[i].get());
        bodies[i].reset();
    }
    void Step(int frame) {
        // A kinematic pusher sweeps through the pile, turning, and stands still for a while
        // (its velocities then come from equal poses: a still body's step reuses them).
        if (bodies.size() > 0 && bodies[0] && (frame < 70 || frame >= 100)) {
            btTransform t = bodies[0]->getWorldTransform();
            t.setOrigin(btVector3(-4 + 0.08f * static_cast<float>(frame), 0.6f, 0.3f));
            t.setRotation(btQuaternion(btVector3(0, 1, 0), 0.03f * static_cast<float>(frame)));
            bodies[0]->setWorldTransform(t);
        }
        if constexpr (std::is_same_v<World, SteppedWorld>) {
            world.Step(1 / 60.f);
        } else {
            world.stepSimulation(1 / 60.f, 0, 1 / 60.f);
        }
    }
};

// The same script of adds, removals and steps on both worlds.
template <class World>
std::vector<btScalar> Script(Rig<World>& rig) {
    rig.AddBody(rig.box, {-4, 0.6f, 0.3f}, true);
    rig.AddStatic(rig.ground, {0, -0.5f, 0});
    for (int i = 0; i < 30; ++i) rig.AddStatic(rig.ball, {static_cast<float>(i % 6) - 2.5f, 0.3f, static_cast<float>(i / 6) - 2});
    for (int i = 0; i < 12; ++i)
        rig.AddBody(i % 3 ? static_cast<btCollisionShape&>(rig.box) : rig.ball, {static_cast<float>(i % 4) * 0.9f - 1.2f, 1.2f + static_cast<float>(i / 4) * 1.1f, 0.2f * static_cast<float>(i % 3)}, false);
    std::vector<btScalar> out;
    for (int frame = 0; frame < 150; ++frame) {
        if (frame == 20) rig.RemoveStatic(3);    // a static removed: the last object (a body) takes its place
        if (frame == 30) rig.AddStatic(rig.ball, {0.5f, 0.3f, 0.5f});
        if (frame == 40) rig.RemoveBody(5);
        if (frame == 45) rig.RemoveStatic(10);
        if (frame == 50) rig.AddBody(rig.box, {0.3f, 4, 0.1f}, false);
        if (frame == 60) rig.RemoveStatic(1);
        if (frame == 61) rig.RemoveStatic(rig.statics.size() - 1);
        if (frame == 80) rig.RemoveStatic(7);  // while the pusher stands still
        if (frame == 85) rig.AddStatic(rig.ball, {-0.5f, 0.3f, -1.5f});
        rig.Step(frame);
        const btRigidBody& pusher = *rig.bodies[0];
        for (const btVector3* v : {&pusher.getLinearVelocity(), &pusher.getAngularVelocity(),
                                   &pusher.getInterpolationLinearVelocity(), &pusher.getInterpolationAngularVelocity()})
            for (int k = 0; k < 3; ++k) out.push_back((*v)[k]);
    }
    for (auto& b : rig.bodies) {
        if (!b) continue;
        const btTransform& t = b->getWorldTransform();
        for (int k = 0; k < 3; ++k) out.push_back(t.getOrigin()[k]);
        btQuaternion q = t.getRotation();
        for (int k = 0; k < 4; ++k) out.push_back(q[k]);
        out.push_back(b->getLinearVelocity().length());
    }
    return out;
}

}  // namespace

TEST(PhysicsSteppedWorld, StepsExactlyAsBulletWhileStaticsAndBodiesComeAndGo) {
    Rig<btDiscreteDynamicsWorld> plain;
    Rig<SteppedWorld> ours;
    std::vector<btScalar> a = Script(plain);
    std::vector<btScalar> b = Script(ours);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "value " << i;
    // The pile did fall and get pushed (not a world where nothing happens): the pusher's
    // velocities (12 values a frame for 150 frames) come first, then the bodies.
    EXPECT_NE(a[150 * 12 + 7 * 8 + 1], btScalar(1.2f));
    // Only the bodies are walked by a step.
    EXPECT_EQ(ours.world.SteppedCount(), 13);
}
