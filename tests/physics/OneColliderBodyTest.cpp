// A body with one solid collider hands Bullet that collider's own shape; with more it is a
// compound. These check that the two forms answer alike and that a body changes form cleanly
// when colliders come and go, or when its one collider moves against it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PhysicsTestParts.h"

using namespace isles;
using namespace isles::test;

namespace {

// Where the queries find a body's colliders: a ray along +x at the height and depth given, a
// sphere dropped from above, and a small overlap probe.
struct Probe {
    Collider* ray = nullptr;
    float rayDistance = -1;
    Collider* drop = nullptr;
    float dropDistance = -1;
};

Probe ProbeAt(Scene& scene, float y, float z) {
    Probe p;
    RaycastHit hit;
    if (Physics(scene).Raycast({-5, y, z}, {1, 0, 0}, 20, hit)) {
        p.ray = hit.collider;
        p.rayDistance = hit.distance;
    }
    if (Physics(scene).SphereCast({0, 6, z}, 0.25f, {0, -1, 0}, 20, hit)) {
        p.drop = hit.collider;
        p.dropDistance = hit.distance;
    }
    return p;
}

}  // namespace

TEST(PhysicsOneColliderBody, QueriesAndTriggersFindItAcrossTurnsAndColliderChanges) {
    Scene scene(1);
    auto& zone = MakeBox(scene, "Zone", {0, 1, -8}, {2, 2, 2}, 0, true);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    auto& mover = scene.CreateObject("Mover");
    auto& sphere = mover.AddComponent<SphereCollider>();
    sphere.SetRadius(0.5f);
    sphere.SetCenter({0, 1, 0});  // off the object's origin: the body's frame sits at the sphere
    mover.AddComponent<Rigidbody>().SetKinematic(true);
    mover.transform().SetEulerAngles({0, 37, 0});
    scene.Tick(1.0f / 60);

    Probe p = ProbeAt(scene, 1, 0);
    EXPECT_EQ(p.ray, &sphere);
    EXPECT_NEAR(p.rayDistance, 4.5f, 1e-3f);
    EXPECT_EQ(p.drop, &sphere);
    EXPECT_NEAR(p.dropDistance, 6 - 1.5f - 0.25f, 1e-3f);
    EXPECT_EQ(Names(Physics(scene).OverlapSphere({0, 1.45f, 0}, 0.01f)), std::vector<std::string>{"Mover"});

    // Turning in place keeps the sphere where it is.
    for (int i = 0; i < 10; ++i) {
        mover.transform().Rotate({0, 23, 0});
        scene.Tick(1.0f / 60);
    }
    EXPECT_NEAR(ProbeAt(scene, 1, 0).rayDistance, 4.5f, 1e-3f);

    // A second collider at run time: both are found, each as itself.
    auto& box = mover.AddComponent<BoxCollider>();
    box.SetSize({1, 1, 1});
    mover.transform().SetRotation(Quat::Identity());
    box.SetCenter({0, 1, 3});
    scene.Tick(1.0f / 60);
    p = ProbeAt(scene, 1, 3);
    EXPECT_EQ(p.ray, &box);
    EXPECT_NEAR(p.rayDistance, 4.5f, 1e-3f);
    EXPECT_EQ(p.drop, &box);
    EXPECT_EQ(ProbeAt(scene, 1, 0).ray, &sphere);

    // Back to one: the box is gone from every query, the sphere answers as before.
    scene.Destroy(box);
    scene.Tick(1.0f / 60);
    p = ProbeAt(scene, 1, 3);
    EXPECT_EQ(p.ray, nullptr);
    EXPECT_EQ(p.drop, nullptr);
    p = ProbeAt(scene, 1, 0);
    EXPECT_EQ(p.ray, &sphere);
    EXPECT_NEAR(p.rayDistance, 4.5f, 1e-3f);
    EXPECT_NEAR(p.dropDistance, 6 - 1.5f - 0.25f, 1e-3f);

    // It still meets triggers: walk it through the zone, turning as it goes.
    for (int i = 0; i < 120; ++i) {
        mover.transform().Translate({0, 0, -0.15f});
        mover.transform().Rotate({0, 11, 0});
        scene.Tick(1.0f / 60);
    }
    EXPECT_EQ(zoneLog.lines, (std::vector<std::string>{"enter:Mover", "exit:Mover"}));
}

TEST(PhysicsOneColliderBody, FallsLandsAndFollowsAColliderMovedOnAChildObject) {
    Scene scene(1);
    auto& ground = MakeBox(scene, "Ground", {0, -0.5f, 0}, {20, 1, 20});
    auto& ball = scene.CreateObject("Ball");
    ball.transform().SetPosition({0, 3, 0});
    auto& log = ball.AddComponent<ContactLog>();
    auto& sphere = ball.AddComponent<SphereCollider>();
    sphere.SetRadius(0.5f);
    sphere.SetCenter({0, 0.5f, 0});
    ball.AddComponent<Rigidbody>().SetFreezeRotation(true);
    RunFor(scene, 2.0f);
    EXPECT_NEAR(ball.transform().position().y, 0.0f, 0.05f);
    EXPECT_EQ(log.Count("collide:Ground"), 1);
    (void)ground;

    // A kinematic body whose one collider sits on a child object that moves against it.
    auto& arm = scene.CreateObject("Arm");
    arm.transform().SetPosition({0, 1, 5});
    arm.AddComponent<Rigidbody>().SetKinematic(true);
    auto& hand = scene.CreateObject("Hand");
    hand.transform().SetParent(&arm.transform(), false);
    auto& fist = hand.AddComponent<SphereCollider>();
    fist.SetRadius(0.5f);
    scene.Tick(1.0f / 60);
    EXPECT_EQ(ProbeAt(scene, 1, 5).ray, &fist);
    EXPECT_EQ(Physics(scene).CompoundBodies(), 0);
    hand.transform().SetLocalPosition({0, 0, 2});
    scene.Tick(1.0f / 60);
    EXPECT_EQ(Physics(scene).CompoundBodies(), 1);
    EXPECT_EQ(ProbeAt(scene, 1, 5).ray, nullptr);
    Probe p = ProbeAt(scene, 1, 7);
    EXPECT_EQ(p.ray, &fist);
    EXPECT_NEAR(p.rayDistance, 4.5f, 1e-3f);
    // The body turning now swings the hand round with it.
    arm.transform().SetEulerAngles({0, 90, 0});
    scene.Tick(1.0f / 60);
    EXPECT_EQ(ProbeAt(scene, 1, 7).ray, nullptr);
    EXPECT_EQ(Names(Physics(scene).OverlapSphere({2, 1, 5}, 0.1f)), std::vector<std::string>{"Hand"});
}

// A walker turns and then steps, every frame: its one collider sits on the body's own object, so
// it never moves against the body, and the body keeps its plain shape even where a turn's rotation
// is a little off unit length (as a chain of turns leaves it).
TEST(PhysicsOneColliderBody, AWalkerTurningEveryFrameKeepsItsPlainShape) {
    Scene scene(1);
    auto& world = scene.CreateObject("World");
    std::vector<GameObject*> walkers;
    for (int i = 0; i < 8; ++i) {
        auto& w = scene.CreateObject("Walker" + std::to_string(i), &world.transform());
        w.transform().SetPosition({-8.0f + 3.7f * static_cast<float>(i), 0.5f, 14.0f - 2.3f * static_cast<float>(i)});
        auto& body = w.AddComponent<SphereCollider>();
        body.SetRadius(0.5f);
        if (i % 2) body.SetCenter({0, 0.5f, 0});
        w.AddComponent<Rigidbody>().SetKinematic(true);
        walkers.push_back(&w);
    }
    scene.Tick(1.0f / 60);
    for (int frame = 0; frame < 600; ++frame) {
        for (size_t i = 0; i < walkers.size(); ++i) {
            Transform& t = walkers[i]->transform();
            float half = 0.0137f * static_cast<float>(frame) * static_cast<float>(i + 1) + static_cast<float>(i);
            float stretch = 1.0f + 1e-7f * static_cast<float>(frame % 7);
            t.SetRotation(Quat{0.0f, std::sin(half) * stretch, 0.0f, std::cos(half) * stretch});
            Physics(scene).SyncTransforms();
            t.SetPosition(t.position() + t.rotation() * Vec3{0.0f, 0.0f, 0.05f});
        }
        scene.Tick(1.0f / 60);
        ASSERT_EQ(Physics(scene).CompoundBodies(), 0) << "frame " << frame;
    }
}
