/*
 * Spawn points take their enemy templates from a registry, and these tests check both sides of
 * that. SpawnWorld sets up the registry, Point adds spawn points to it, and Held and Spawned look
 * at a point's children, because a spawned enemy hangs below its point. Time passes only through
 * rig.Run, so the half second before the first enemy and the sixty seconds before a respawn are
 * counted in simulated frames.
 */
#include <gtest/gtest.h>

#include "EnemyManager.h"
#include "EnemyRig.h"
#include "EnemySpawner.h"
#include "platform/util/Log.h"

using namespace isles;
using namespace combat_test;

namespace {

struct SpawnWorld {
    // At x = 40 the player is outside the detection range of 10 for points near the origin, so
    // their enemies are left undisturbed.
    CombatRig rig{{40, 0, 0}};
    EnemyManager* registry = nullptr;
    GameObject* skeleton = nullptr;
    GameObject* golem = nullptr;

    SpawnWorld() {
        Inventory(rig.scene);
        skeleton = &AddEnemy(rig.scene, {}, {.asTemplate = true}).gameObject();
        golem = &AddEnemy(rig.scene, {}, {.type = EnemyType::Golem, .asTemplate = true}).gameObject();
        GameObject& other = rig.scene.CreateTemplate("OtherGolem");
        other.AddComponent<Enemy>();
        GameObject& go = rig.scene.CreateObject("Registry");
        // Inactive while the component is added and filled, so that its set-up finds the entries.
        // Golem is listed twice with different templates to test which one is taken.
        go.SetActive(false);
        registry = &go.AddComponent<EnemyManager>();
        registry->enemyEntries = {{EnemyType::Skeleton, skeleton}, {EnemyType::Golem, golem}, {EnemyType::Golem, &other}};
        go.SetActive(true);
    }

    // The fields are set after AddComponent, which is early enough because a point does its set-up
    // on the first frame. Gold and level 3 differ from the template's values, so a test can tell
    // where a spawned enemy got them.
    EnemySpawner& Point(Vec3 at, EnemyType type = EnemyType::Skeleton) {
        GameObject& go = rig.scene.CreateObject("SpawnPoint");
        go.transform().SetPosition(at);
        auto& point = go.AddComponent<EnemySpawner>();
        point.enemyType = type;
        point.rewardType = ResourceType::Gold;
        point.requiredLevel = 3;
        return point;
    }
    int Held(EnemySpawner& p) { return p.transform().childCount(); }
    // Needs at least one child, so let the first spawn happen before calling it.
    Enemy& Spawned(EnemySpawner& p) { return *p.transform().GetChild(0)->gameObject().GetComponent<Enemy>(); }
};

TEST(EnemyRegistry, TheFirstEntryForAKindWinsAndASecondRegistryRemovesItself) {
    SpawnWorld w;
    EXPECT_EQ(EnemyManager::Instance(w.rig.scene), w.registry);
    EXPECT_EQ(w.registry->GetEnemyPrefab(EnemyType::Golem), w.golem);
    EXPECT_EQ(w.registry->GetEnemyPrefab(EnemyType::Skeleton), w.skeleton);
    EXPECT_EQ(w.registry->GetEnemyPrefab(EnemyType::Bandit), nullptr);

    GameObject& second = w.rig.scene.CreateObject("SecondRegistry");
    // This object is active, so the registry's set-up runs inside AddComponent and the object is
    // already being destroyed on the next line, without a frame in between.
    second.AddComponent<EnemyManager>();
    EXPECT_TRUE(second.IsDestroying());
    EXPECT_EQ(EnemyManager::Instance(w.rig.scene), w.registry);
}

TEST(EnemyRegistry, ARegistryOfAReplacedSceneCountsAsAbsent) {
    { SpawnWorld old; }
    // The first world ended with its block. If its registry were still remembered, this one would
    // take itself for a second registry and go.
    SpawnWorld w;
    EXPECT_EQ(EnemyManager::Instance(w.rig.scene), w.registry);
}

TEST(EnemySpawning, TheFirstEnemyComesHalfASecondAfterSetUpWithThePointsRewardAndLevel) {
    SpawnWorld w;
    w.skeleton->GetComponent<Enemy>()->requiredLevel = 1;
    EnemySpawner& point = w.Point({5, 0, 5});
    w.rig.Run(0.5f);  // set-up on the first frame, at 0.02
    EXPECT_EQ(w.Held(point), 0);
    // Set-up at 0.02 plus half a second makes 0.52, one frame after the run above ends.
    w.rig.Run(0.02f);
    ASSERT_EQ(w.Held(point), 1);
    Enemy& e = w.Spawned(point);
    EXPECT_EQ(e.rewardType, ResourceType::Gold);
    EXPECT_EQ(e.requiredLevel, 3);
    EXPECT_EQ(e.transform().position(), (Vec3{5, 0, 5}));
}

TEST(EnemySpawning, EnemiesFaceAYawFromOneHundredToTwoHundredThirty) {
    SpawnWorld w;
    // The points run from x = 0 to 99, right past the player's usual place at 40, and an enemy
    // that sees the player turns and loses its spawn yaw.
    w.rig.playerGo->transform().SetPosition({0, 0, 500});  // too far to turn towards
    std::vector<EnemySpawner*> points;
    for (int i = 0; i < 100; ++i) points.push_back(&w.Point({static_cast<float>(i), 0, 0}));
    w.rig.Run(0.6f);
    float low = 360, high = 0;
    for (EnemySpawner* p : points) {
        ASSERT_EQ(w.Held(*p), 1);
        float yaw = w.Spawned(*p).transform().eulerAngles().y;
        low = std::min(low, yaw);
        high = std::max(high, yaw);
    }
    EXPECT_GE(low, 100 - 1e-3f);
    EXPECT_LE(high, 230 + 1e-3f);
    // The limits above would also hold for a single fixed yaw. These two ask for values near both
    // ends; 10 of 130 degrees is about 8 enemies in 100 if the yaws are spread evenly.
    EXPECT_LT(low, 110);
    EXPECT_GT(high, 220);
}

TEST(EnemySpawning, AnOccupiedPointHoldsOneEnemyAndAKillBringsExactlyOneBackSixtySecondsLater) {
    SpawnWorld w;
    EnemySpawner& point = w.Point({});
    w.rig.Run(70, 0.1f);  // the respawn launched before the first enemy came is dropped
    ASSERT_EQ(w.Held(point), 1);
    EXPECT_FALSE(point.isSpawning());

    w.Spawned(point).TakeDamage(1000);
    w.rig.Run(0.1f, 0.1f);
    EXPECT_EQ(w.Held(point), 0);
    EXPECT_TRUE(point.isSpawning());
    // Together with the frame above this is 59.9 s after the kill, and the next run brings it to
    // 60.1 s.
    w.rig.Run(59.8f, 0.1f);
    EXPECT_EQ(w.Held(point), 0);
    w.rig.Run(0.2f, 0.1f);
    EXPECT_EQ(w.Held(point), 1);
    // Long enough for two more waits of sixty seconds, so a respawn still running would show up as
    // a second child.
    w.rig.Run(130, 0.1f);
    EXPECT_EQ(w.Held(point), 1);
}

TEST(EnemySpawning, ADeactivatedPointStillRespawnsOnceActiveAgain) {
    SpawnWorld w;
    EnemySpawner& point = w.Point({});
    w.rig.Run(1, 0.1f);
    w.Spawned(point).TakeDamage(1000);
    w.rig.Run(1, 0.1f);
    point.gameObject().SetActive(false);  // ends the pending respawn
    w.rig.Run(1, 0.1f);
    point.gameObject().SetActive(true);
    // Covers a whole new wait, as the second already waited was lost with the pending respawn.
    w.rig.Run(60.2f, 0.1f);
    EXPECT_EQ(w.Held(point), 1);
}

TEST(EnemySpawning, AKindWithoutATemplateSpawnsNothingAndSaysSo) {
    SpawnWorld w;
    // Capturing starts before the point exists, so a message from its set-up is caught as well.
    LogCapture log;
    EnemySpawner& point = w.Point({}, EnemyType::Bandit);
    w.rig.Run(1);
    EXPECT_EQ(w.Held(point), 0);
    EXPECT_TRUE(log.ContainsSubstring("no template for Bandit"));
}

}  // namespace
