#include <gtest/gtest.h>

#include "app/AutoPlayRoute.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Scene.h"
#include "platform/util/PortableMath.h"

using namespace isles;

namespace {

GameObject& Ground(Scene& scene, const char* name, Vec3 center, Vec3 size) {
    GameObject& go = scene.CreateObject(name);
    go.transform().SetPosition(center);
    go.AddComponent<BoxCollider>().SetSize(size);
    go.AddComponent<NavMeshSurface>();
    return go;
}

}  // namespace

// The player walks wherever the stick points, water included: the route keeps it on land. With
// the far island not yet joined it stands still; once a bridge joins the islands it walks the
// bridge (its first leg heads for the bridge's end, not straight over the water), and near the
// goal it walks straight at it and stops within the arrival distance.
TEST(AutoPlayRoute, StaysOnLandUntilABridgeJoinsTheIslands) {
    Scene scene(1);
    Ground(scene, "Home", {0, -0.5f, 0}, {10, 1, 10});
    Ground(scene, "Far", {0, -0.5f, 20}, {10, 1, 10});
    GameObject& bridge = Ground(scene, "Bridge", {4, -0.5f, 10}, {4, 1, 12});
    bridge.SetActive(false);
    scene.Tick(1.0f / 60);
    auto* nav = scene.Service<NavigationWorld>();

    AutoPlayRoute route;
    const Vec3 from{0, 0, 0}, goal{0, 0, 20};
    EXPECT_EQ(route.Steer(nav, from, goal, 0.5f, 0), (Vec2{0, 0}));

    bridge.SetActive(true);
    // The bridge's tiles come a few a frame once it has settled.
    for (int i = 0; i < 100 && (i <= NavigationWorld::kSettleFrames || nav->RebuildPending()); ++i)
        scene.Tick(1.0f / 60);
    ASSERT_FALSE(nav->RebuildPending());
    route.Reset();
    Vec2 first = route.Steer(nav, from, goal, 0.5f, 1);
    EXPECT_GT(first.x, 0.2f) << "heads for the bridge at x = 4";

    Vec2 last = route.Steer(nav, {0, 0, 18.5f}, goal, 0.5f, 2);
    EXPECT_NEAR(last.y, 1.0f, 1e-3f);
    EXPECT_EQ(route.Steer(nav, {0, 0, 19.7f}, goal, 0.5f, 3), (Vec2{0, 0}));
    EXPECT_FALSE(route.Stuck(3 + AutoPlayRoute::kStuckSeconds - 0.5));
}

// The only way to the far island leads away from it first: east along a causeway, north, and
// back west. Walked step by step as the stick points, the route reaches the goal without ever
// calling itself stuck, since its headway is counted along the path, not in a straight line.
TEST(AutoPlayRoute, ADetourAwayFromTheGoalIsHeadway) {
    Scene scene(1);
    Ground(scene, "Home", {0, -0.5f, 0}, {10, 1, 10});
    Ground(scene, "Far", {0, -0.5f, 20}, {10, 1, 10});
    Ground(scene, "East", {22.5f, -0.5f, 0}, {35, 1, 4});
    Ground(scene, "North", {40, -0.5f, 10}, {4, 1, 24});
    Ground(scene, "West", {22.5f, -0.5f, 20}, {35, 1, 4});
    scene.Tick(1.0f / 60);
    auto* nav = scene.Service<NavigationWorld>();

    AutoPlayRoute route;
    const Vec3 goal{0, 0, 20};
    Vec3 at{0, 0, 0};
    const float speed = 4, dt = 0.1f;
    double now = 0;
    for (; now < 60; now += dt) {
        Vec2 axes = route.Steer(nav, at, goal, 0.5f, now);
        ASSERT_FALSE(route.Stuck(now)) << "at " << at.x << ", " << at.z << " after " << now << " s";
        if (axes.x == 0 && axes.y == 0) break;
        at.x += axes.x * speed * dt;
        at.z += axes.y * speed * dt;
    }
    EXPECT_LT(Hypot(at.x - goal.x, at.z - goal.z), 0.6f) << "arrived after " << now << " s";
    EXPECT_GT(now, 20) << "the walk took the causeway";
}
