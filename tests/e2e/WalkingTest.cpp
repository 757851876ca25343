#include <gtest/gtest.h>

#include "ScriptedRun.h"

#include "Player.h"
#include "UnlockManager.h"
#include "platform/core/SceneContext.h"
#include "platform/ui/OnScreenJoystick.h"

using namespace isles;

namespace {

// The game scene with the player put somewhere and the stick held one way; no bar event, so
// nothing freezes the walk.
struct WalkRun : ScriptedRun {
    Player* player = nullptr;
    WalkRun() : ScriptedRun("Game.json", "") {
        RunUntil(0.2);
        player = FindObjectOfType<Player>(scene);
        player->qteProbability = 0;
    }
    Vec3 Walk(Vec3 from, Vec2 stick, double seconds) {
        player->transform().SetPosition(from);
        OnScreenJoystick* joystick = FindObjectOfType<OnScreenJoystick>(scene);
        joystick->SetAxes(stick.x, stick.y);
        RunUntil(Now() + seconds);
        joystick->SetAxes(0, 0);
        return player->transform().position();
    }
};

// The start island spans -12..12 on both axes; a rock (1 × 1 across) stands at (7, -3); the north
// bridge (z 11.5 to 20.5) is not built yet.
TEST(Walking, RocksStopTheWalkAndTheIslandEdgeHoldsUntilABridgeContinuesIt) {
    WalkRun run;
    Vec3 atRock = run.Walk({4, 0, -3}, {1, 0}, 2);
    EXPECT_LT(atRock.x, 7 - 0.5f - 0.35f) << "the capsule stops against the rock";
    EXPECT_GT(atRock.x, 5.5f);
    EXPECT_NEAR(atRock.z, -3, 0.05f);

    // Pushing diagonally into the rock slides along its face instead of stopping dead.
    Vec3 slid = run.Walk({5.5f, 0, -3}, {0.7071f, 0.7071f}, 0.3);
    EXPECT_GT(slid.z, -2.8f);
    EXPECT_LT(slid.x, 7.0f);

    Vec3 south = run.Walk({0, 0, -8}, {0, -1}, 3);
    EXPECT_GT(south.z, -12.05f) << "the walk stops at the edge, not on the water";
    EXPECT_LT(south.z, -11.5f);

    // Along the edge the walk still goes on sideways.
    Vec3 along = run.Walk({0, 0, -11.9f}, {0.7071f, -0.7071f}, 1);
    EXPECT_GT(along.x, 1.5f);
    EXPECT_GT(along.z, -12.05f);

    Vec3 north = run.Walk({0, 0, 9}, {0, 1}, 2);
    EXPECT_LT(north.z, 12.05f) << "no bridge yet";
    // Open the bridge north of the start island the way paying for it does.
    int opened = 0;
    for (UnlockManager* point : FindObjectsOfType<UnlockManager>(run.scene, true)) {
        GameObject* bridge = point->unlockableObj.Get();
        if (bridge && Distance(bridge->transform().position(), {0, 0, 16}) < 0.1f) {
            point->UnlockItem();
            ++opened;
        }
    }
    ASSERT_EQ(opened, 1);
    Vec3 over = run.Walk({0, 0, 9}, {0, 1}, 2);
    EXPECT_GT(over.z, 14) << "the bridge continues the ground";
}

}  // namespace
