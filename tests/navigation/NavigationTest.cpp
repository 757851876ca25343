// Agents over a navmesh built from walkable colliders: bridges, stopping, standing, obstacles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneFile.h"
#include "platform/util/Log.h"

using namespace isles;

namespace {

constexpr float kFrame = 1.0f / 60;

GameObject& Walkable(Scene& scene, const char* name, Vec3 center, Vec3 size) {
    GameObject& go = scene.CreateObject(name);
    go.transform().SetPosition(center);
    go.AddComponent<BoxCollider>().SetSize(size);
    go.AddComponent<NavMeshSurface>();
    return go;
}

NavMeshAgent& Agent(Scene& scene, Vec3 at, float stopping = 0) {
    GameObject& go = scene.CreateObject("Enemy");
    go.transform().SetPosition(at);
    auto& a = go.AddComponent<NavMeshAgent>();
    a.stoppingDistance = stopping;
    a.radius = 0.4f;
    return a;
}

NavigationWorld& Nav(Scene& scene) { return *scene.Service<NavigationWorld>(); }

// Distance over the ground: navmesh heights come in steps of the cell height.
float Flat(Vec3 a, Vec3 b) { return Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

// Two islands with their tops at y = 0, joined by a 4 m wide bridge from x = 5 to x = 15.
void Islands(Scene& scene) {
    Walkable(scene, "IslandA", {0, -0.5f, 0}, {10, 1, 10});
    Walkable(scene, "Bridge", {10, -0.25f, 0}, {10.5f, 0.5f, 4});
    Walkable(scene, "IslandB", {20, -0.5f, 0}, {10, 1, 10});
}

}  // namespace

TEST(Navigation, BuildsFromWalkableSurfacesAtLoad) {
    Scene scene(1);
    Islands(scene);
    Walkable(scene, "Far", {100, -0.5f, 0}, {10, 1, 10});
    ASSERT_TRUE(Nav(scene).Build());
    Vec3 p;
    ASSERT_TRUE(Nav(scene).SamplePosition({0, 1, 0}, 2, p));
    EXPECT_NEAR(p.y, 0.0f, 0.25f);
    std::vector<Vec3> path;
    EXPECT_TRUE(Nav(scene).FindPath({-3, 0, 0}, {23, 0, 0}, path));
    EXPECT_FALSE(Nav(scene).FindPath({0, 0, 0}, {100, 0, 0}, path));  // no bridge to "Far"
    // The edge is kept an agent radius away.
    EXPECT_FALSE(Nav(scene).SamplePosition({0, 0, 4.8f}, 0.2f, p));
}

TEST(Navigation, AgentWalksOverTheBridgeAndStopsWithinItsStoppingDistance) {
    Scene scene(1);
    Islands(scene);
    NavMeshAgent& agent = Agent(scene, {-3, 0, 2}, 1.0f);
    Vec3 goal{23, 0, -2};
    float widest = 0;
    bool moved = false;
    for (int i = 0; i < 60 * 15; ++i) {
        agent.SetDestination(goal);  // as enemies do, every frame
        scene.Tick(kFrame);
        Vec3 p = agent.transform().position();
        if (p.x > 6 && p.x < 14) widest = std::max(widest, std::fabs(p.z));
        EXPECT_NEAR(p.y, 0.0f, 0.3f);
        moved |= agent.velocity().Length() > 0.05f;
    }
    EXPECT_TRUE(moved);
    Vec3 p = agent.transform().position();
    EXPECT_GT(p.x, 19.0f);
    EXPECT_LE(Flat(p, goal), 1.0f + 0.05f);
    EXPECT_NEAR(p.y, 0.0f, 0.11f);
    EXPECT_LT(widest, 2.0f);  // it stayed on the bridge
    EXPECT_LT(agent.velocity().Length(), 0.05f);
    // It faces the way it walked (towards +x).
    EXPECT_GT(agent.transform().forward().x, 0.5f);
}

// The unchecked setter skips only the answer: agents told the same goals walk the same way, to the
// bit, whether the goal is on the mesh, off it, across the bridge, on the far island or its own place.
TEST(Navigation, AnUncheckedDestinationWalksExactlyAsAChecked) {
    Scene checked(1), unchecked(1);
    Islands(checked);
    Islands(unchecked);
    NavMeshAgent& a = Agent(checked, {-3, 0, 2}, 1.0f);
    NavMeshAgent& b = Agent(unchecked, {-3, 0, 2}, 1.0f);
    const Vec3 goals[] = {{23, 0, -2}, {1, 0, 1}, {0, 0, 40}, {100, 0, 0}, {-4, 0, -4}, {0, 3, 4.9f}, {5, 0, 0}};
    int frame = 0;
    for (Vec3 goal : goals) {
        for (int i = 0; i < 200; ++i, ++frame) {
            // Each run starts standing where it is, as enemies do when nobody is near.
            Vec3 ga = i < 40 ? a.transform().position() : goal;
            Vec3 gb = i < 40 ? b.transform().position() : goal;
            a.SetDestination(ga);
            b.SetDestinationUnchecked(gb);
            ASSERT_EQ(a.destination(), b.destination());
            ASSERT_EQ(a.hasDestination(), b.hasDestination());
            checked.Tick(kFrame);
            unchecked.Tick(kFrame);
            ASSERT_EQ(a.transform().position(), b.transform().position()) << "frame " << frame;
            ASSERT_EQ(a.transform().rotation(), b.transform().rotation()) << "frame " << frame;
            ASSERT_EQ(a.velocity(), b.velocity()) << "frame " << frame;
        }
    }
}

TEST(Navigation, DestinationAtItsOwnPlaceMakesItStand) {
    Scene scene(1);
    Islands(scene);
    NavMeshAgent& agent = Agent(scene, {1, 0, 1});
    scene.Tick(kFrame);
    Vec3 start = agent.transform().position();
    for (int i = 0; i < 120; ++i) {
        agent.SetDestination(agent.transform().position());
        scene.Tick(kFrame);
        EXPECT_LE(agent.velocity().Length(), 0.05f);
    }
    EXPECT_LT(Distance(agent.transform().position(), start), 0.01f);
    // Walking, then told to stand where it is: it slows down and stops.
    agent.SetDestination({-4, 0, -4});
    for (int i = 0; i < 30; ++i) scene.Tick(kFrame);
    EXPECT_GT(agent.velocity().Length(), 0.05f);
    for (int i = 0; i < 90; ++i) {
        agent.SetDestination(agent.transform().position());
        scene.Tick(kFrame);
    }
    EXPECT_LE(agent.velocity().Length(), 0.05f);
}

TEST(Navigation, AgentsStandStillAtTimeScaleZero) {
    Scene scene(1);
    Islands(scene);
    NavMeshAgent& agent = Agent(scene, {-3, 0, 0});
    agent.SetDestination({23, 0, 0});
    for (int i = 0; i < 30; ++i) scene.Tick(kFrame);
    scene.GetTime().timeScale = 0;
    Vec3 p = agent.transform().position();
    for (int i = 0; i < 30; ++i) scene.Tick(kFrame);
    EXPECT_EQ(agent.transform().position(), p);
}

TEST(Navigation, GoesAroundAnEnabledObstacleAndStraightThroughOnceItIsOff) {
    Scene scene(1);
    Walkable(scene, "Island", {0, -0.5f, 0}, {30, 1, 30});
    GameObject& rock = scene.CreateObject("Rock");
    auto& obstacle = rock.AddComponent<NavMeshObstacle>();
    obstacle.shape = ObstacleShape::Box;
    obstacle.size = {2, 2, 8};
    rock.transform().SetPosition({0, 1, 0});
    NavMeshAgent& agent = Agent(scene, {-10, 0, 0});
    scene.Tick(kFrame);
    EXPECT_TRUE(obstacle.IsCarved());
    std::vector<Vec3> path;
    ASSERT_TRUE(Nav(scene).FindPath({-10, 0, 0}, {10, 0, 0}, path));
    EXPECT_GT(path.size(), 2u);

    auto walk = [&](Vec3 goal) {
        float widest = 0;
        int frames = 0;
        for (; frames < 60 * 20; ++frames) {
            agent.SetDestination(goal);
            scene.Tick(kFrame);
            Vec3 p = agent.transform().position();
            if (std::fabs(p.x) < 1.5f) widest = std::max(widest, std::fabs(p.z));
            if (Flat(p, goal) < 0.1f) break;
        }
        EXPECT_LT(Flat(agent.transform().position(), goal), 0.1f);
        return std::make_pair(widest, frames);
    };
    auto around = walk({10, 0, 0});
    EXPECT_GT(around.first, 4.0f);  // the box reaches z = ±4

    obstacle.SetEnabled(false);
    scene.Tick(kFrame);
    EXPECT_FALSE(obstacle.IsCarved());
    ASSERT_TRUE(Nav(scene).FindPath({10, 0, 0}, {-10, 0, 0}, path));
    // Straight across: a corner may sit on the line where tiles meet, never beside it.
    for (Vec3 c : path) EXPECT_LT(std::fabs(c.z), 0.01f) << c.x;
    auto straight = walk({-10, 0, 0});
    EXPECT_LT(straight.first, 0.5f);
    EXPECT_LT(straight.second, around.second);

    // And on again: around once more.
    obstacle.SetEnabled(true);
    auto again = walk({10, 0, 0});
    EXPECT_GT(again.first, 4.0f);
}

TEST(Navigation, CylinderObstacleAndDeactivation) {
    Scene scene(1);
    Walkable(scene, "Island", {0, -0.5f, 0}, {30, 1, 30});
    GameObject& tree = scene.CreateObject("Tree");
    auto& obstacle = tree.AddComponent<NavMeshObstacle>();
    obstacle.shape = ObstacleShape::Cylinder;
    obstacle.radius = 2;
    obstacle.height = 3;
    tree.transform().SetPosition({0, 1.5f, 0});
    ASSERT_TRUE(Nav(scene).Build());
    Vec3 p;
    EXPECT_FALSE(Nav(scene).SamplePosition({0, 0, 0}, 0.5f, p));
    tree.SetActive(false);
    Nav(scene).UpdateObstacles();
    EXPECT_TRUE(Nav(scene).SamplePosition({0, 0, 0}, 0.5f, p));
}

TEST(Navigation, AgentOffTheMeshIsPutOnItsNearestPoint) {
    Scene scene(1);
    Islands(scene);
    NavMeshAgent& agent = Agent(scene, {-3, 2.5f, 0});
    scene.Tick(kFrame);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_NEAR(agent.transform().position().y, 0.0f, 0.3f);
    // A warp (or any move of the transform by others) puts it at the new place.
    agent.Warp({20, 0, 0});
    scene.Tick(kFrame);
    EXPECT_NEAR(agent.transform().position().x, 20.0f, 0.01f);
}

TEST(Navigation, SceneFileSettingsAndComponents) {
    Scene scene(1);
    nlohmann::json doc;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseSceneText(R"({
      "settings": {"navigation": {"agentRadius": 0.3, "cellSize": 0.2}},
      "objects": [
        {"name": "Island", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [20, 1, 20]}, {"type": "NavMeshSurface"}]},
        {"name": "Wall", "position": [0, 1, 0],
         "components": [{"type": "NavMeshObstacle", "shape": "Box", "size": [1, 2, 12]}]},
        {"name": "Enemy", "position": [-5, 0, 0],
         "components": [{"type": "NavMeshAgent", "speed": 5, "stoppingDistance": 0.5, "radius": 0.3}]}
      ]})", "nav.json", doc, errors));
    errors = BuildScene(scene, doc, "nav.json");
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(Nav(scene).HasNavMesh());
    EXPECT_FLOAT_EQ(Nav(scene).Settings().agentRadius, 0.3f);
    auto* agent = scene.FindByName("Enemy")->GetComponent<NavMeshAgent>();
    EXPECT_FLOAT_EQ(agent->speed, 5.0f);
    EXPECT_FLOAT_EQ(agent->stoppingDistance, 0.5f);
    for (int i = 0; i < 60 * 8; ++i) {
        agent->SetDestination({5, 0, 0});
        scene.Tick(kFrame);
    }
    EXPECT_LE(Flat(agent->transform().position(), {5, 0, 0}), 0.55f);
}

TEST(Navigation, TurnedBoxObstacleFollowsTheObjectsYaw) {
    for (float yaw : {45.0f, 90.0f, 30.0f}) {
        Scene scene(1);
        Walkable(scene, "Island", {0, -0.5f, 0}, {30, 1, 30});
        GameObject& wall = scene.CreateObject("Wall");
        auto& obstacle = wall.AddComponent<NavMeshObstacle>();
        obstacle.size = {1, 2, 10};  // long along the object's forward
        wall.transform().SetPosition({0, 1, 0});
        wall.transform().SetEulerAngles({0, yaw, 0});
        ASSERT_TRUE(Nav(scene).Build());
        Vec3 along = wall.transform().forward() * 3.5f, across = wall.transform().right() * 3.5f;
        Vec3 p;
        EXPECT_FALSE(Nav(scene).SamplePosition(along, 0.3f, p)) << yaw;
        EXPECT_TRUE(Nav(scene).SamplePosition(across, 0.3f, p)) << yaw;
        EXPECT_FALSE(Nav(scene).SamplePosition({0, 0, 0}, 0.3f, p)) << "origin " << yaw << " " << p.x << "," << p.z;
        EXPECT_FALSE(Nav(scene).SamplePosition(along * -1.0f, 0.3f, p)) << "back " << yaw;
    }
}

TEST(Navigation, ARevealedBridgeJoinsTheIslandsOnceItStandsStill) {
    Scene scene(1);
    Walkable(scene, "IslandA", {0, -0.5f, 0}, {10, 1, 10});
    Walkable(scene, "IslandB", {20, -0.5f, 0}, {10, 1, 10});
    GameObject& bridge = Walkable(scene, "Bridge", {10, -0.25f, 0}, {10.5f, 0.5f, 4});
    bridge.SetActive(false);
    scene.Tick(kFrame);  // builds without the bridge
    std::vector<Vec3> path;
    EXPECT_FALSE(Nav(scene).FindPath({0, 0, 0}, {20, 0, 0}, path));
    // The unlock reveals it with a pop-in: it grows for a few frames, then stands still.
    bridge.SetActive(true);
    for (int i = 1; i <= 18; ++i) {
        float s = std::min(1.0f, i / 18.0f);
        bridge.transform().SetLocalScale({s, s, s});
        scene.Tick(kFrame);
    }
    EXPECT_FALSE(Nav(scene).FindPath({0, 0, 0}, {20, 0, 0}, path));  // not rebuilt while it moves
    // Someone spawned on the new ground before the rebuild waits for it, without a warning.
    LogCapture log;
    NavMeshAgent& early = Agent(scene, {10, 0, 1});
    for (int i = 0; i < NavigationWorld::kSettleFrames; ++i) scene.Tick(kFrame);
    // Then the tiles under it are rebuilt, one a frame.
    for (int i = 0; i < 20 && Nav(scene).RebuildPending(); ++i) scene.Tick(kFrame);
    EXPECT_TRUE(Nav(scene).FindPath({0, 0, 0}, {20, 0, 0}, path));
    scene.Tick(kFrame);
    EXPECT_TRUE(early.isOnNavMesh());
    EXPECT_EQ(log.Lines().size(), 0u);
    NavMeshAgent& agent = Agent(scene, {-2, 0, 0});
    for (int i = 0; i < 60 * 10; ++i) {
        agent.SetDestination({22, 0, 0});
        scene.Tick(kFrame);
    }
    EXPECT_LT(Flat(agent.transform().position(), {22, 0, 0}), 0.1f);
    // Hidden again: the islands part.
    bridge.SetActive(false);
    for (int i = 0; i <= NavigationWorld::kSettleFrames; ++i) scene.Tick(kFrame);
    for (int i = 0; i < 20 && Nav(scene).RebuildPending(); ++i) scene.Tick(kFrame);
    EXPECT_FALSE(Nav(scene).FindPath({0, 0, 0}, {20, 0, 0}, path));
}
