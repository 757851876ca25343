#include <gtest/gtest.h>

#include "ScriptedRun.h"

#include <functional>
#include <string>

#include "Enemy.h"
#include "EnemySpawner.h"
#include "Player.h"
#include "RockBreak.h"
#include "platform/animation/Animator.h"
#include "platform/scene/InputScript.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneDump.h"
#include "platform/scene/SceneFile.h"
#include "platform/util/Log.h"
#include "Lookup.h"

using namespace isles;

namespace {

// The shipped enemies scene and its script, played as the headless run plays them (seed 1, 60
// frames a second, the script applied at the start of each frame). The player walks into the
// skeleton's sight and cuts it down when it comes close, stands in the golem's throwing range for
// two throws, closes in and fells it, walks up to the bandit through its shots, and then waits
// for the skeleton's spawn point to refill.
struct EnemiesRun : ScriptedRun {
    EnemiesRun() : ScriptedRun("Enemies.json", "Enemies.input.json") {}
    EnemySpawner& Point(const char* name) { return On<EnemySpawner>(name); }
    bool Holds(const char* point) { return Point(point).transform().childCount() > 0; }
    Enemy* Held(const char* point) {
        Transform& t = Point(point).transform();
        return t.childCount() ? t.GetChild(0)->gameObject().GetComponent<Enemy>() : nullptr;
    }
    Player& player() { return lookup::TheOne<Player>(scene); }
    int Count(std::string_view name) {
        int n = 0;
        for (GameObject* go : scene.AllObjects()) n += go->name == name && !go->IsTemplate();
        return n;
    }
};

const nlohmann::json* FindComponent(const nlohmann::json& objects, std::string_view object, std::string_view type) {
    for (const auto& o : objects) {
        if (o["name"] == object)
            for (const auto& c : o["components"])
                if (c.value("type", "") == type || c.value("component", "") == type) return &c;
        if (o.contains("children"))
            if (const auto* c = FindComponent(o["children"], object, type)) return c;
    }
    return nullptr;
}

int Amount(const nlohmann::json& inventory, const char* resource) {
    for (const auto& row : inventory["resourceAmounts"])
        if (row["key"] == resource) return row["value"];
    return -1;
}

}  // namespace

TEST(EnemiesRun, OneOfEachKindFallsPaysItsRewardAndTheSkeletonComesBack) {
    EnemiesRun run;
    LogCapture log;

    run.RunUntil(1);
    ASSERT_TRUE(run.Holds("SkeletonSpawn") && run.Holds("GolemSpawn") && run.Holds("BanditSpawn"));

    double skeletonKill = run.RunUntil([&] { return !run.Holds("SkeletonSpawn"); }, 8);
    ASSERT_LT(skeletonKill, 8) << "the sword should fell the skeleton that came to fight";
    EXPECT_EQ(run.Count("SkeletonPoof"), 1);
    EXPECT_EQ(run.Count("RewardToken"), 1);

    run.RunUntil(11.5);  // standing 7.5 from the golem: it throws
    Enemy* golem = run.Held("GolemSpawn");
    ASSERT_NE(golem, nullptr);
    EXPECT_TRUE(golem->attackPlayerFromRange());
    EXPECT_EQ(golem->GetComponent<Animator>()->CurrentStateName(), "Throw");
    run.RunUntil(14);
    EXPECT_GE(run.Count("RockDebris"), 2);  // the rocks broke on the player
    EXPECT_LT(run.player().currHP(), 300);

    double golemKill = run.RunUntil([&] { return !run.Holds("GolemSpawn"); }, 19);
    ASSERT_LT(golemKill, 19);
    run.Step();
    ASSERT_EQ(run.Count("GolemDebris"), 1);
    GameObject* debris = run.scene.FindByName("GolemDebris");
    EXPECT_FLOAT_EQ(debris->transform().position().y, 2.55f);
    EXPECT_TRUE(debris->GetComponent<RockBreak>()->exploded());

    float beforeBandit = run.player().currHP();
    double banditKill = run.RunUntil([&] { return !run.Holds("BanditSpawn"); }, 25);
    ASSERT_LT(banditKill, 25);
    EXPECT_LT(run.player().currHP(), beforeBandit) << "the bandit's bullets should have hit";
    EXPECT_EQ(log.Count("All main quests completed!"), 0);
    run.RunUntil(banditKill + 2);
    EXPECT_EQ(log.Count("All main quests completed!"), 1);

    run.RunUntil(skeletonKill + 59.5);
    EXPECT_FALSE(run.Holds("SkeletonSpawn"));
    run.RunUntil(skeletonKill + 60.5);
    ASSERT_TRUE(run.Holds("SkeletonSpawn"));
    EXPECT_EQ(run.Point("SkeletonSpawn").transform().childCount(), 1);
    run.RunUntil(70);
    EXPECT_EQ(run.Held("SkeletonSpawn")->currHP(), 30);
    EXPECT_FALSE(run.Holds("GolemSpawn"));
    EXPECT_FALSE(run.Holds("BanditSpawn"));

    nlohmann::json dump = DumpScene(run.scene);
    const nlohmann::json* inventory = FindComponent(dump["objects"], "Inventory", "ResourceSystem");
    ASSERT_NE(inventory, nullptr);
    for (const char* reward : {"Stone", "Iron", "Gold"}) {
        EXPECT_GE(Amount(*inventory, reward), 50) << reward;
        EXPECT_LE(Amount(*inventory, reward), 100) << reward;
    }
    const nlohmann::json* quests = FindComponent(dump["objects"], "Quests", "QuestManager");
    ASSERT_NE(quests, nullptr);
    int defeatsCounted = 0;
    for (const auto& side : (*quests)["activeQuests"])
        if (side["objectiveType"] == "Defeat") defeatsCounted += side["currentProgress"].get<int>();
    EXPECT_EQ(defeatsCounted, 2);  // this seed draws a skeleton and a bandit hunt
    const auto& goals = (*quests)["mainQuests"][0]["objectives"][0]["enemyGoals"];
    ASSERT_FALSE(goals.empty());
    for (const auto& goal : goals) EXPECT_EQ(goal["currentAmount"], 1);
}
