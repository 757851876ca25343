// Rigid bodies: gravity, fixed steps, kinematic switching, forces, explosions.
#include <gtest/gtest.h>

#include "PhysicsTestParts.h"

using namespace isles;
using namespace isles::test;

// Each phase starts from the velocity the phase before left behind. The rock-steady middle phase
// with zero gravity lets the last one expect exactly one second of upward gravity on top of it.
TEST(PhysicsBodies, GravityIsGlobalAndSettable) {
    Scene scene(1);
    auto& w = Physics(scene);
    EXPECT_EQ(w.Gravity(), Vec3(0, -9.81f, 0));
    auto& ball = MakeSphere(scene, "Ball", {0, 100, 0});
    auto& rb = ball.AddComponent<Rigidbody>();
    RunFor(scene, 1.0f);
    EXPECT_NEAR(rb.velocity().y, -9.81f, 0.05f);
    // The tolerance leaves room for stepwise integration: 50 steps that update velocity before
    // position fall 9.81 × 0.02² × 1275 ≈ 5.00 m, not the ideal 4.905 m.
    EXPECT_NEAR(ball.transform().position().y, 100 - 0.5f * 9.81f, 0.25f);
    w.SetGravity({0, 0, 0});
    Vec3 v = rb.velocity();
    RunFor(scene, 0.5f);
    EXPECT_NEAR(rb.velocity().y, v.y, 1e-3f);
    w.SetGravity({0, 9.81f, 0});
    RunFor(scene, 1.0f);
    EXPECT_NEAR(rb.velocity().y, v.y + 9.81f, 0.05f);
}

// Ticks are shorter than a physics step, so leftover time has to carry over from one tick to the
// next: 60 ticks of 1/60 s make one second, which is 50 steps of 0.02 s.
TEST(PhysicsBodies, StepsInFixedStepsOfGameTimeAndStopsAtTimeScaleZero) {
    Scene scene(1);
    auto& w = Physics(scene);
    EXPECT_FLOAT_EQ(w.FixedTimestep(), 0.02f);
    auto& ball = MakeSphere(scene, "Ball", {0, 100, 0});
    ball.AddComponent<Rigidbody>();
    for (int i = 0; i < 60; ++i) scene.Tick(1.0f / 60);
    EXPECT_EQ(w.StepCount(), 50);
    scene.GetTime().timeScale = 0;
    Vec3 p = ball.transform().position();
    RunFor(scene, 1.0f);
    EXPECT_EQ(w.StepCount(), 50);
    // Exact equality is fair here, because with no step run nothing may write to the transform.
    EXPECT_EQ(ball.transform().position(), p);
    scene.GetTime().timeScale = 2;
    for (int i = 0; i < 60; ++i) scene.Tick(1.0f / 60);
    // At double speed the same 60 ticks cover two seconds of game time, adding 100 steps to the 50
    // already counted.
    EXPECT_EQ(w.StepCount(), 150);
}

TEST(PhysicsBodies, GravityFlagPerBody) {
    Scene scene(1);
    auto& ball = MakeSphere(scene, "Ball", {0, 10, 0});
    auto& rb = ball.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    RunFor(scene, 1.0f);
    EXPECT_NEAR(ball.transform().position().y, 10.0f, 1e-4f);
    rb.SetUseGravity(true);
    RunFor(scene, 0.5f);
    // Half a second of free fall is about 1.2 m, so the ball should be near 8.8.
    EXPECT_LT(ball.transform().position().y, 9.0f);
}

TEST(PhysicsBodies, KinematicFollowsItsTransformThenFallsWhenMadeDynamic) {
    Scene scene(1);
    auto& piece = MakeBox(scene, "Piece", {0, 5, 0});
    auto& rb = piece.AddComponent<Rigidbody>();
    rb.SetKinematic(true);
    RunFor(scene, 1.0f);
    EXPECT_EQ(piece.transform().position(), Vec3(0, 5, 0));  // no gravity on a kinematic body
    piece.transform().SetPosition({2, 6, 0});
    RunFor(scene, 0.5f);
    EXPECT_EQ(piece.transform().position(), Vec3(2, 6, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics(scene).Raycast({2, 10, 0}, {0, -1, 0}, 10, hit));
    // The ray starts at y = 10 and the moved box has its top at 6 + 0.5, leaving 3.5 m. This shows
    // that the collider followed the transform, not just that the transform kept its value.
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    rb.SetKinematic(false);
    EXPECT_FALSE(rb.isKinematic());
    RunFor(scene, 1.0f);
    // A one-second fall covers about 4.9 m. The velocity check below also needs the fall to start
    // from near rest, without speed picked up from the earlier jump of the transform.
    EXPECT_LT(piece.transform().position().y, 6 - 4.0f);
    EXPECT_LT(rb.velocity().y, -9.0f);
    // And back: it stops where it is.
    rb.SetKinematic(true);
    Vec3 p = piece.transform().position();
    RunFor(scene, 0.5f);
    EXPECT_EQ(piece.transform().position(), p);
}

TEST(PhysicsBodies, KinematicBodyPushesADynamicOne) {
    Scene scene(1);
    auto& ground = MakeBox(scene, "Ground", {0, -0.5f, 0}, {40, 1, 40});
    (void)ground;
    auto& crate = MakeBox(scene, "Crate", {0, 0.5f, 0});
    crate.AddComponent<Rigidbody>();
    auto& pusher = MakeBox(scene, "Pusher", {-2, 0.5f, 0});
    pusher.AddComponent<Rigidbody>().SetKinematic(true);
    RunFor(scene, 0.5f);
    for (int i = 0; i < 60; ++i) {
        // The pusher travels 3 m in one second, from x = -2 to 1. Its front face starts 1 m short
        // of the crate and ends at 1.5, well past where the crate's near face was.
        pusher.transform().Translate({3.0f / 60, 0, 0});
        scene.Tick(1.0f / 60);
    }
    EXPECT_GT(crate.transform().position().x, 0.5f);
}

TEST(PhysicsBodies, VelocityForcesAndImpulses) {
    Scene scene(1);
    Physics(scene).SetGravity({0, 0, 0});
    auto& a = MakeSphere(scene, "A", {0, 0, 0});
    auto& ra = a.AddComponent<Rigidbody>();
    ra.SetMass(2);
    ra.SetVelocity({1, 0, 0});
    EXPECT_EQ(ra.velocity(), Vec3(1, 0, 0));
    RunFor(scene, 1.0f);
    EXPECT_NEAR(a.transform().position().x, 1.0f, 0.02f);
    ra.AddForce({0, 0, 4}, ForceMode::Impulse);  // 4 N·s on 2 kg: +2 m/s
    // No tick lies between the call and this read, so an impulse must change the velocity at once.
    EXPECT_NEAR(ra.velocity().z, 2.0f, 1e-4f);
    ra.AddForce({0, 3, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(ra.velocity().y, 3.0f, 1e-4f);
    ra.SetVelocity({0, 0, 0});
    // A steady force of 2 N on 2 kg for one second: 1 m/s.
    for (int i = 0; i < 50; ++i) {
        // The default mode acts over a step and has to be applied again for each one. The tick
        // equals the fixed step, so 50 rounds add 2 / 2 × 0.02 = 0.02 m/s each.
        ra.AddForce({2, 0, 0});
        scene.Tick(0.02f);
    }
    EXPECT_NEAR(ra.velocity().x, 1.0f, 1e-3f);
}

TEST(PhysicsBodies, ForceAtAPointAndTorqueTurnTheBody) {
    Scene scene(1);
    Physics(scene).SetGravity({0, 0, 0});
    auto& a = MakeBox(scene, "A", {0, 0, 0});
    auto& rb = a.AddComponent<Rigidbody>();
    rb.AddForceAtPosition({0, 0, 1}, {1, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb.velocity().z, 1.0f, 1e-4f);
    // The sign comes from the cross product of arm and impulse: (1, 0, 0) × (0, 0, 1) = (0, -1,
    // 0).
    EXPECT_LT(rb.angularVelocity().y, -0.1f);  // pushing +z at +x turns it about -y
    auto& b = MakeBox(scene, "B", {5, 0, 0});
    auto& rb2 = b.AddComponent<Rigidbody>();
    // The torque is given once, yet the body must still be turning after several steps, since the
    // spin it gained remains.
    rb2.AddTorque({0, 10, 0});
    RunFor(scene, 0.1f);
    EXPECT_GT(rb2.angularVelocity().y, 0.5f);
    EXPECT_GT(Quat::Angle(b.transform().rotation(), Quat{}), 1.0f);
}

TEST(PhysicsBodies, ExplosionPushesBodiesAwayWithinTheRadiusOnly) {
    Scene scene(1);
    Physics(scene).SetGravity({0, 0, 0});
    struct Case { const char* name; Vec3 pos; };
    // Distances from the centre are 2, 3, 4.9 and 5.5 against a radius of 5. The last ball's
    // radius is 0.25, so its nearest surface is at 5.25 and the overlap query misses it too.
    std::vector<Case> cases = {{"East", {2, 0, 0}}, {"North", {0, 0, 3}}, {"Edge", {-4.9f, 0, 0}},
                               {"Outside", {0, 0, -5.5f}}};
    std::vector<Rigidbody*> bodies;
    for (auto& c : cases) {
        auto& go = MakeSphere(scene, c.name, c.pos, 0.25f);
        auto& rb = go.AddComponent<Rigidbody>();
        rb.SetKinematic(true);
        bodies.push_back(&rb);
    }
    // As the debris exploder does: for each collider found, make it dynamic and push it.
    for (Collider* c : Physics(scene).OverlapSphere({0, 0, 0}, 5)) {
        Rigidbody* rb = c->attachedRigidbody();
        ASSERT_NE(rb, nullptr);
        rb->SetKinematic(false);
        rb->SetUseGravity(true);
        rb->AddExplosionForce(500, {0, 0, 0}, 5, 1);
    }
    Physics(scene).SetGravity({0, 0, 0});
    // Explosion forces take effect in a step, and this tick is exactly one step long, so the
    // velocities read next are force × 0.02 s on 1 kg.
    scene.Tick(0.02f);
    Vec3 east = bodies[0]->velocity(), north = bodies[1]->velocity(), edge = bodies[2]->velocity();
    EXPECT_GT(east.x, 0.0f);
    EXPECT_GT(east.y, 0.0f);  // the upward modifier lifts
    EXPECT_GT(north.z, 0.0f);
    EXPECT_LT(edge.x, 0.0f);
    EXPECT_GT(east.Length(), north.Length());  // nearer gets more
    EXPECT_GT(north.Length(), edge.Length());
    EXPECT_EQ(bodies[3]->velocity(), Vec3(0, 0, 0));
    EXPECT_TRUE(bodies[3]->isKinematic());
    // Formula: 500 × (1 − 2/5) N for one 0.02 s step on 1 kg along the normalised (2, 1, 0).
    float expected = 500 * (1 - 2.0f / 5) * 0.02f;
    EXPECT_NEAR(east.Length(), expected, 0.05f);
    // A body outside the radius gets nothing even when asked directly.
    bodies[3]->SetKinematic(false);
    bodies[3]->AddExplosionForce(500, {0, 0, 0}, 5, 1);
    scene.Tick(0.02f);
    EXPECT_EQ(bodies[3]->velocity(), Vec3(0, 0, 0));
}

TEST(PhysicsBodies, BodyWithSeveralCollidersIsOneCompound) {
    Scene scene(1);
    MakeBox(scene, "Ground", {0, -0.5f, 0}, {20, 1, 20});
    auto& dumbbell = scene.CreateObject("Dumbbell");
    dumbbell.transform().SetPosition({0, 2, 0});
    auto& left = dumbbell.AddComponent<SphereCollider>();
    left.SetCenter({-1, 0, 0});
    auto& right = dumbbell.AddComponent<SphereCollider>();
    right.SetCenter({1, 0, 0});
    dumbbell.AddComponent<Rigidbody>();
    RunFor(scene, 2.0f);
    EXPECT_NEAR(dumbbell.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(dumbbell.transform().position().x, 0.0f, 0.05f);
    // The probe sits at the right sphere's centre, clear of the ground and of the left sphere 2 m
    // away. A single hit shows that queries return the individual collider, not the whole body.
    auto hits = Physics(scene).OverlapSphere({1, 0.5f, 0}, 0.1f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], &right);
}

TEST(PhysicsBodies, RemovingTheRigidbodyLeavesAStaticCollider) {
    Scene scene(1);
    auto& box = MakeBox(scene, "Box", {0, 5, 0});
    auto& rb = box.AddComponent<Rigidbody>();
    RunFor(scene, 0.5f);
    float y = box.transform().position().y;
    EXPECT_LT(y, 4.5f);
    // Only the component is destroyed; the object and its collider stay, so the box must hang at
    // the height it had reached and still be found by queries.
    scene.Destroy(rb);
    RunFor(scene, 0.5f);
    EXPECT_FLOAT_EQ(box.transform().position().y, y);
    EXPECT_EQ(Physics(scene).OverlapSphere({0, y, 0}, 0.1f).size(), 1u);
}

TEST(PhysicsBodies, ACopyIsThrownInTheFrameItIsMade) {
    Scene scene(1);
    auto& rock = scene.CreateTemplate("Rock");
    rock.AddComponent<SphereCollider>().SetRadius(0.2f);
    rock.AddComponent<Rigidbody>().SetKinematic(true);
    GameObject* copy = scene.Instantiate(rock, {0, 2, 0}, Quat::LookRotation({0, 0, 1}));
    ASSERT_NE(copy, nullptr);
    auto* rb = copy->GetComponent<Rigidbody>();
    // No tick runs between making the copy and throwing it, so the new body has to accept the
    // switch to dynamic, the velocity and the forces straight away.
    rb->SetKinematic(false);
    rb->SetVelocity({0, 4.905f, 4});
    rb->AddForceAtPosition({0, 0, 1}, {0, 0, 0});
    rb->AddTorque({10, 10, 10});
    // The force and torque above use the default mode, so they wait for the next step and leave
    // the velocity exactly as set.
    EXPECT_EQ(rb->velocity(), Vec3(0, 4.905f, 4));
    RunFor(scene, 0.5f);
    Vec3 p = copy->transform().position();
    EXPECT_NEAR(p.z, 2.0f, 0.1f);
    // The launch speed is 9.81 / 2, so the rock is at the top of its arc after half a second: 2 +
    // 2.45 - 1.23 ≈ 3.23.
    EXPECT_NEAR(p.y, 2.0f + 4.905f * 0.5f - 0.5f * 9.81f * 0.25f, 0.1f);
    EXPECT_GT(rb->angularVelocity().Length(), 0.1f);
}
