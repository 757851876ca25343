// The world steps without walking its static colliders: the results must be those of Bullet's
// own step, bit for bit, whatever statics come and go in between (removals reorder Bullet's
// object list, and the step must follow that order).
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "BroadphaseFingerprint.h"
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
        if constexpr (std::is_same_v<World, SteppedWorld>) rig.world.WorkOutTurns();  // read from the body below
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

namespace {

// Kinematic walkers turned and then moved (two bounds updates a frame, as a walker that faces its
// target before it steps gets), by steps that stay inside their leaf and steps that leave it,
// now and then a jump, now and then taken out and put back, two standing still for a while; a
// static collider moved now and then (it settles into the resting tree in between), a moving
// trigger, a falling dynamic body; a step every frame.
template <class World>
std::vector<std::vector<uint64_t>> BoundsScript(Rig<World>& rig, float prediction) {
    rig.broadphase.setVelocityPrediction(prediction);
    auto update = [&rig](btCollisionObject* obj) {
        if constexpr (std::is_same_v<World, SteppedWorld>) rig.world.UpdateBounds(obj);
        else rig.world.updateSingleAabb(obj);
    };
    btCompoundShape crate;
    crate.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0.3f, 0, 0)), &rig.box);
    rig.AddStatic(rig.ground, {0, -0.5f, 0});
    for (int i = 0; i < 20; ++i) rig.AddStatic(rig.ball, {static_cast<float>(i % 5) * 1.7f - 4, 0.4f, static_cast<float>(i / 5) * 1.9f - 3});
    rig.AddStatic(rig.box, {5, 0.5f, 5});
    for (int i = 0; i < 8; ++i)
        rig.AddBody(i < 6 ? static_cast<btCollisionShape&>(rig.ball) : crate, {static_cast<float>(i) - 4, 0.5f, -3}, true);
    rig.AddBody(rig.box, {0.2f, 3, 0.1f}, false);
    btCollisionObject trigger;
    trigger.setCollisionShape(&rig.ball);
    trigger.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(-3, 0.5f, 2)));
    trigger.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    rig.world.addCollisionObject(&trigger, 16, 1 | 4 | 8);
    trigger.forceActivationState(DISABLE_DEACTIVATION);

    std::vector<std::vector<uint64_t>> out;
    for (int frame = 0; frame < 240; ++frame) {
        for (int i = 0; i < 8; ++i) {
            btRigidBody& b = *rig.bodies[static_cast<size_t>(i)];
            if ((frame + 7 * i) % 29 == 0) {
                // Out of the world and back where it was: its new proxy has the shape's own
                // bounds, not yet widened, and a step must widen them.
                rig.world.removeRigidBody(&b);
                rig.world.addRigidBody(&b, 8, 4);
            }
            if ((frame + i) % 11 == 0) continue;  // stands still this frame
            // Standing still for a while (its steps reuse the velocities), once with a new shape
            // between two steps.
            if (i == 3 && frame >= 60 && frame < 80) {
                if (frame == 70) b.setCollisionShape(&rig.box);
                if (frame == 75) b.setCollisionShape(&rig.ball);
                continue;
            }
            if (i == 7 && frame >= 100 && frame < 130) continue;
            btTransform t = b.getWorldTransform();
            t.setRotation(btQuaternion(btVector3(0, 1, 0), 0.05f * static_cast<float>(frame + 3 * i)));
            b.setWorldTransform(t);
            update(&b);  // turned only
            float step = (frame + i) % 3 == 0 ? 0.07f : 0.02f;
            btVector3 at = t.getOrigin() + btVector3(std::cos(0.05f * static_cast<float>(frame + 3 * i)), 0,
                                                     std::sin(0.05f * static_cast<float>(frame + 3 * i))) * step;
            if ((frame + 5 * i) % 53 == 0) at += btVector3(3, 0, 2);
            t.setOrigin(at);
            b.setWorldTransform(t);
            update(&b);  // then moved
        }
        if (frame % 40 == 17 || frame % 40 == 18) {  // the second time to where it already is
            btCollisionObject& moved = *rig.statics.back();
            moved.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(5 - 0.3f * static_cast<float>(frame / 40), 0.5f, 5)));
            update(&moved);
        }
        trigger.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(-3 + 0.03f * static_cast<float>(frame), 0.5f, 2)));
        update(&trigger);
        out.push_back(isles::test::Broadphase(rig.broadphase, true, true));
        rig.Step(80);  // a frame at which the rig's own pusher stands still: the walkers move it
        out.push_back(isles::test::Broadphase(rig.broadphase));
    }
    rig.world.removeCollisionObject(&trigger);
    for (size_t i = 0; i < 8; ++i) rig.RemoveBody(i);  // before the crate's shape goes
    return out;
}

}  // namespace

TEST(PhysicsSteppedWorld, BoundsUpdatesLeaveTheBroadphaseExactlyAsBulletDoes) {
    // Without velocity prediction (as the game runs) and with it (leaves then grow ahead of the move).
    for (float prediction : {0.0f, 0.25f}) {
        SCOPED_TRACE(prediction);
        Rig<btDiscreteDynamicsWorld> plain;
        Rig<SteppedWorld> ours;
        std::vector<std::vector<uint64_t>> a = BoundsScript(plain, prediction);
        std::vector<std::vector<uint64_t>> b = BoundsScript(ours, prediction);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ(a[i], b[i]) << "after " << (i % 2 ? "the step of" : "the moves of") << " frame " << i / 2;
        // Both ways were taken: updates that left the tree alone and updates that moved a leaf
        // (the calls and updates done since the last step, which halved both).
        uint64_t quiet = 0, moved = 0;
        for (size_t i = 2; i < a.size(); i += 2) {
            uint64_t calls = a[i][1] - a[i - 1][1], done = a[i][2] - a[i - 1][2];
            moved += done;
            quiet += calls - done;
        }
        EXPECT_GT(quiet, 1000u);
        EXPECT_GT(moved, 300u);
    }
}

namespace {

struct PairSearchLog {
    // Per frame: after its moves (the count as a clean-up reads it, then the raw count), after its step.
    std::vector<std::vector<uint64_t>> broadphase;
    std::vector<int> held;  // pairs held before each step
};

// Kinematic walkers going round among statics that none of them can pair with, so the pair search of a moved
// leaf only counts; now and then, between two walkers' moves, something arrives that they can pair
// with or that holds pairs of its own: a dynamic ball that lands among them (it pairs with the
// ground as it comes, after searches left out earlier in the same frame), two balls that pair with
// statics only, a walker taken out and put back with a filter the others meet, a trigger that
// meets them, and statics that come and go.
template <class World>
void PairSearchScript(Rig<World>& rig, PairSearchLog& log) {
    auto update = [&rig](btCollisionObject* obj) {
        if constexpr (std::is_same_v<World, SteppedWorld>) rig.world.UpdateBounds(obj);
        else rig.world.updateSingleAabb(obj);
    };
    rig.AddStatic(rig.ground, {0, -0.5f, 0});
    for (int i = 0; i < 16; ++i) rig.AddStatic(rig.ball, {static_cast<float>(i % 4) * 1.5f - 2.5f, 0.4f, static_cast<float>(i / 4) * 1.5f - 2.5f});
    const size_t walkers = 8;
    for (size_t i = 0; i < walkers; ++i) rig.AddBody(rig.ball, {static_cast<float>(i) - 4, 0.5f, -3}, true);
    btCollisionObject trigger;
    trigger.setCollisionShape(&rig.box);
    trigger.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(-1.25f, 0.5f, 2.73f)));  // on their way
    trigger.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    size_t ball = 0;
    for (int frame = 0; frame < 200; ++frame) {
        for (size_t i = 0; i < walkers; ++i) {
            if (frame == 30 && i == 3) {
                rig.AddBody(rig.ball, {2.63f, 0.45f, 1.44f}, false);  // on their way, already touching the ground
                ball = rig.bodies.size() - 1;
            }
            if (frame == 60 && i == 5) rig.RemoveBody(ball);
            if (frame == 65 && i == 2) {
                // Two balls that pair with statics only: the cache holds pairs the walkers have no part in.
                for (float x : {-1.8f, 1.9f}) {
                    rig.AddBody(rig.ball, {x, 0.45f, 1.7f}, false);
                    rig.world.removeRigidBody(rig.bodies.back().get());
                    rig.world.addRigidBody(rig.bodies.back().get(), 4, 1);
                }
            }
            if (frame == 85 && i == 6) {
                rig.RemoveBody(rig.bodies.size() - 1);
                rig.RemoveBody(rig.bodies.size() - 2);
            }
            if ((frame == 90 || frame == 120) && i == 2) {
                btRigidBody& b = *rig.bodies[2];
                rig.world.removeRigidBody(&b);
                if (frame == 90) rig.world.addRigidBody(&b, 4, 8);  // now the others meet it
                else rig.world.addRigidBody(&b, 8, 4);
            }
            if (frame == 140 && i == 6) rig.world.addCollisionObject(&trigger, 4, 8);
            if (frame == 160 && i == 1) rig.world.removeCollisionObject(&trigger);
            if (frame == 170 && i == 4) rig.AddStatic(rig.ball, {1, 0.4f, 1});
            if (frame == 180 && i == 0) rig.RemoveStatic(5);
            btRigidBody& b = *rig.bodies[i];
            float a = 0.04f * static_cast<float>(frame) + static_cast<float>(i);
            if (i == 2 && frame >= 90 && frame < 120) a += 0.85f;  // re-filtered: just behind the next walker
            btTransform t = b.getWorldTransform();
            t.setOrigin(btVector3(3 * std::cos(a), 0.5f, 3 * std::sin(a)));
            b.setWorldTransform(t);
            update(&b);
        }
        if (frame % 50 == 49) {
            btCollisionObject& moved = *rig.statics[1];
            moved.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(-2.5f, 0.4f + 0.01f * static_cast<float>(frame), -2.5f)));
            update(&moved);
        }
        log.broadphase.push_back(isles::test::Broadphase(rig.broadphase, true, true));
        log.broadphase.push_back(isles::test::Broadphase(rig.broadphase));
        log.held.push_back(rig.broadphase.getOverlappingPairCache()->getNumOverlappingPairs());
        rig.Step(80);  // a frame at which the rig's own pusher stands still: the script moves the walkers
        log.broadphase.push_back(isles::test::Broadphase(rig.broadphase));
    }
}

}  // namespace

TEST(PhysicsSteppedWorld, PairSearchesLeftOutLeaveTheBroadphaseExactlyAsBulletDoes) {
    Rig<btDiscreteDynamicsWorld> plain;
    Rig<SteppedWorld> ours;
    PairSearchLog a, b;
    PairSearchScript(plain, a);
    PairSearchScript(ours, b);
    ASSERT_EQ(a.broadphase.size(), b.broadphase.size());
    int shortCounts = 0, shortCountsWithPairs = 0;
    for (size_t i = 0; i < a.broadphase.size(); i += 3) {
        const size_t frame = i / 3;
        ASSERT_EQ(a.broadphase[i], b.broadphase[i]) << "after the moves of frame " << frame;
        ASSERT_EQ(a.broadphase[i + 2], b.broadphase[i + 2]) << "after the step of frame " << frame;
        // Before the step, the whole broadphase with the raw count: where it differs, searches
        // were left out (the count is the fourth number).
        if (a.broadphase[i + 1] != b.broadphase[i + 1]) {
            std::vector<uint64_t> raw = b.broadphase[i + 1];
            raw[3] = a.broadphase[i + 1][3];
            ASSERT_EQ(a.broadphase[i + 1], raw) << "frame " << frame;
            EXPECT_LT(b.broadphase[i + 1][3], a.broadphase[i + 1][3]);
            ++shortCounts;
            if (b.held[frame] > 0) ++shortCountsWithPairs;
        }
    }
    // Left out in most frames, and in the frame the ball came in with its pairs; not while the
    // walkers could pair with something.
    EXPECT_GT(shortCounts, 100);
    EXPECT_GE(shortCountsWithPairs, 1);
    EXPECT_LT(shortCounts, 180);
}

namespace {

template <class World>
const btVector3& TurnRate(Rig<World>& rig, btRigidBody& b) {
    if constexpr (std::is_same_v<World, SteppedWorld>) return rig.world.AngularVelocity(b);
    else return b.getAngularVelocity();
}

struct TurnLog {
    std::vector<uint32_t> bits;  // everything read, in order
    int staleReads = 0;          // bodies whose turn rate was still waiting when read
};

// Kinematic walkers that turn as they go round among statics, so a step has nothing to solve and
// their turn rates wait; each is read now and then, most are replaced unread by the next step.
// One only turns, one stands still for a while; between steps a ball comes and goes (the walkers
// push it: the solver needs their turn rates), a walker is taken out (and read while out) and put
// back, and one standing still may sleep for a while (its sleep check reads its velocities).
template <class World>
void TurnScript(Rig<World>& rig, TurnLog& log) {
    auto put = [&log](const void* p, size_t n) {
        const size_t at = log.bits.size();
        log.bits.resize(at + n / 4);
        std::memcpy(log.bits.data() + at, p, n);
    };
    rig.AddStatic(rig.ground, {0, -0.5f, 0});
    for (int i = 0; i < 12; ++i) rig.AddStatic(rig.ball, {static_cast<float>(i % 4) * 2 - 3, 0.4f, static_cast<float>(i / 4) * 2 - 2});
    const size_t walkers = 7;
    for (size_t i = 0; i < walkers; ++i) rig.AddBody(rig.ball, {static_cast<float>(i) - 3, 0.5f, -3}, true);
    size_t ball = 0;
    for (int frame = 0; frame < 160; ++frame) {
        if (frame == 40) {
            rig.AddBody(rig.ball, {3 * std::cos(1.9f), 0.45f, 3 * std::sin(1.9f)}, false);  // on walker 1's way
            ball = rig.bodies.size() - 1;
        }
        if (frame == 80) rig.RemoveBody(ball);
        if (frame == 110) rig.world.addRigidBody(rig.bodies[5].get(), 8, 4);
        if (frame == 120) rig.bodies[6]->forceActivationState(ACTIVE_TAG);
        if (frame == 130) rig.bodies[6]->forceActivationState(DISABLE_DEACTIVATION);
        for (size_t i = 0; i < walkers; ++i) {
            if (i == 5 && frame >= 100 && frame < 110) continue;  // out of the world
            if (i == 3 && frame >= 50 && frame < 70) continue;    // standing still
            if (i == 6 && frame >= 115 && frame < 135) continue;  // still while it may sleep
            btRigidBody& b = *rig.bodies[i];
            const float a = 0.03f * static_cast<float>(frame) + static_cast<float>(i);
            btTransform t = b.getWorldTransform();
            if (i != 4) t.setOrigin(btVector3(3 * std::cos(a), 0.5f, 3 * std::sin(a)));  // walker 4 only turns
            t.setRotation(btQuaternion(btVector3(0, 1, 0), -a));
            b.setWorldTransform(t);
        }
        rig.Step(80);  // a frame at which the rig's own pusher stands still: the script moves the walkers
        if (frame == 100) rig.world.removeRigidBody(rig.bodies[5].get());
        for (size_t i = 0; i < walkers; ++i) {
            btRigidBody& b = *rig.bodies[i];
            put(&b.getLinearVelocity(), 16);
            put(&b.getInterpolationLinearVelocity(), 16);
            put(&b.getInterpolationWorldTransform(), sizeof(btTransform));
            if ((frame + static_cast<int>(i)) % 7 != 0 && frame != 159 && !(i == 5 && frame == 100)) continue;
            const btVector3 raw = b.getAngularVelocity();
            const btVector3& rate = TurnRate(rig, b);
            if (std::memcmp(&raw, &rate, 16) != 0) ++log.staleReads;
            put(&rate, 16);
            put(&b.getInterpolationAngularVelocity(), 16);
        }
        const btScalar sleepy = rig.bodies[6]->getDeactivationTime();
        put(&sleepy, 4);
        if (frame >= 40 && frame < 80) {
            const btRigidBody& pushed = *rig.bodies[ball];
            put(&pushed.getWorldTransform(), sizeof(btTransform));
            put(&pushed.getLinearVelocity(), 16);
            put(&pushed.getAngularVelocity(), 16);
        }
    }
}

}  // namespace

TEST(PhysicsSteppedWorld, TurnRatesWorkedOutWhenAskedForAreBulletsOwn) {
    Rig<btDiscreteDynamicsWorld> plain;
    Rig<SteppedWorld> ours;
    TurnLog a, b;
    TurnScript(plain, a);
    TurnScript(ours, b);
    ASSERT_EQ(a.bits.size(), b.bits.size());
    for (size_t i = 0; i < a.bits.size(); ++i) ASSERT_EQ(a.bits[i], b.bits[i]) << "value " << i;
    // The ball was pushed, and most turn rates read had waited.
    EXPECT_EQ(a.staleReads, 0);
    EXPECT_GT(b.staleReads, 50);
}

namespace {

// Writes down every object a ray offers and every hit it reports; it lets every other object
// through to the narrow test, so both halves of the ray query are compared.
struct RayLog final : btCollisionWorld::RayResultCallback {
    std::vector<double> log;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const_cast<RayLog*>(this)->log.push_back(proxy->m_uniqueId);
        return proxy->m_uniqueId % 2 == 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        log.push_back(-1);
        log.push_back(r.m_hitFraction);
        for (int k = 0; k < 3; ++k) log.push_back(r.m_hitNormalLocal[k]);
        // Nearer hits shrink the ray, as a nearest-hit query does.
        m_closestHitFraction = std::min(m_closestHitFraction, r.m_hitFraction);
        return m_closestHitFraction;
    }
};

}  // namespace

TEST(PhysicsSteppedWorld, RaysMeetTheSameObjectsInTheSameOrderAsBulletsOwn) {
    Rig<SteppedWorld> rig;
    btCompoundShape crate;
    crate.addChildShape(btTransform(btQuaternion(0.3f, 0, 0), btVector3(0.4f, 0, 0)), &rig.box);
    rig.AddStatic(rig.ground, {0, -0.5f, 0});
    for (int i = 0; i < 60; ++i)
        rig.AddStatic(i % 3 ? static_cast<btCollisionShape&>(rig.ball) : rig.box,
                      {static_cast<float>(i % 8) * 1.3f - 5, 0.4f + static_cast<float>(i % 4) * 0.6f, static_cast<float>(i / 8) * 1.5f - 5});
    for (int i = 0; i < 10; ++i)
        rig.AddBody(i % 2 ? static_cast<btCollisionShape&>(rig.ball) : crate, {static_cast<float>(i) - 5, 1, 3}, true);
    for (int i = 0; i < 3; ++i) rig.Step(80);  // some proxies settle into the resting tree
    struct Case {
        btVector3 from, to;
    };
    std::vector<Case> cases = {
        {{-8, 0.5f, -5}, {8, 0.5f, 6}},  // long and oblique
        {{-8, 0.4f, -5}, {8, 0.4f, -5}},  // along x only: y and z are slabs the ray never leaves
        {{0, 6, 0}, {0, -2, 0}},  // straight down
        {{-4.99f, 2, -2}, {-4.99f, 2, -2.5f}},  // short, inside the pile
        {{3, 1, 3}, {-5, 1, 3}},  // through the walkers, backwards on x
        {{1, 1, 1}, {1, 1, 1}},  // no length at all (a NaN direction: nothing is met)
    };
    // And a fan of rays from one point, with every sign of every axis.
    for (int i = 0; i < 40; ++i) {
        float a = 0.157f * static_cast<float>(i);
        cases.push_back({{0.3f, 1.1f, -0.7f}, {0.3f + 9 * std::cos(a), 1.1f + 2 * std::sin(3 * a), -0.7f + 9 * std::sin(a)}});
    }
    // Rays through a leaf's very edges at 45 degrees: the ray enters one slab just as it leaves
    // another, so the slab tests compare equal ends (a touch counts).
    for (size_t i = 1; i < 9; ++i) {
        const btBroadphaseProxy* p = rig.statics[i]->getBroadphaseHandle();
        const btVector3 &lo = p->m_aabbMin, &hi = p->m_aabbMax, mid = (lo + hi) * 0.5f;
        const float d = 0.25f;
        btVector3 starts[] = {{lo.x() - d, hi.y() - d, mid.z()}, {hi.x() - d, lo.y() - d, mid.z()},
                              {lo.x() - d, mid.y(), lo.z() + d}, {hi.x() - d, mid.y(), lo.z() - d}};
        btVector3 ways[] = {{4, 4, 0}, {4, 4, 0}, {4, 0, -4}, {4, 0, 4}};
        for (int k = 0; k < 4; ++k) cases.push_back({starts[k], starts[k] + ways[k]});
    }
    size_t offered = 0, hits = 0;
    for (const Case& c : cases) {
        RayLog bullet, ours;
        rig.world.rayTest(c.from, c.to, bullet);
        rig.world.RayTest(c.from, c.to, ours);
        EXPECT_EQ(ours.log, bullet.log) << "ray from " << c.from.x() << " " << c.from.y() << " " << c.from.z();
        offered += bullet.log.size();
        hits += static_cast<size_t>(std::count(bullet.log.begin(), bullet.log.end(), -1.0));
    }
    EXPECT_GT(offered, 200u);
    EXPECT_GT(hits, 20u);
    for (size_t i = 0; i < 10; ++i) rig.RemoveBody(i);  // before the crate's shape goes
}
