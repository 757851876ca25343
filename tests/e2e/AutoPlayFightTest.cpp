#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "Enemy.h"
#include "EnemySpawner.h"
#include "Player.h"
#include "app/AutoPlay.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneFile.h"
#include "platform/util/PortableMath.h"
#include "Lookup.h"
#include "ShippedScenes.h"

using namespace isles;

namespace {

nlohmann::json Read(const std::string& file) {
    std::string text;
    nlohmann::json doc;
    std::vector<std::string> errors;
    if (!ReadTextFile(kScenes + file, text) || !ParseSceneText(text, file, doc, errors))
        ADD_FAILURE() << file << " does not load";
    return doc;
}

// The gathering scene (a 24 by 24 island, its trees and rocks, the player with all three tools)
// with one of the enemies scene's foes standing at `spawn`: the skeleton walks up to the player
// within its detection range and strikes with its fists, the bandit stands and shoots. `level`
// is the sword level the foe needs.
struct FightRun {
    Scene scene{5};
    AutoPlay bot{5};
    int frame = 0;

    FightRun(const std::string& kind, Vec3 spawn, int level, Vec3 playerAt) {
        nlohmann::json doc = Read("Gathering.json"), enemies = Read("Enemies.json");
        std::string lower = kind == "Bandit" ? "bandit" : "skeleton";
        for (const auto& t : enemies["templates"])
            if (t["id"] == lower + "Template" || t["id"] == lower + "Poof" || t["id"] == "rewardToken" ||
                t["id"] == "bullet")
                doc["templates"].push_back(t);
        doc["objects"].push_back({{"name", "EnemyRegistry"},
                                  {"components", {{{"type", "EnemyManager"},
                                                   {"enemyEntries", {{{"enemyType", kind},
                                                                      {"enemeyPrefab", lower + "Template"}}}}}}}});
        doc["objects"].push_back({{"name", "Spawn"},
                                  {"position", {spawn.x, spawn.y, spawn.z}},
                                  {"components", {{{"type", "EnemySpawner"}, {"enemyType", kind},
                                                   {"rewardType", "Stone"}, {"requiredLevel", level}}}}});
        for (auto& o : doc["objects"])
            if (o["name"] == "Player") o["position"] = {playerAt.x, playerAt.y, playerAt.z};
        for (auto& e : BuildScene(scene, doc, "fight fixture")) ADD_FAILURE() << e;
    }
    Player& player() { return lookup::TheOne<Player>(scene); }
    Enemy* Foe() {
        Transform& t = lookup::ComponentOn<EnemySpawner>(scene, "Spawn").transform();
        return t.childCount() ? t.GetChild(0)->gameObject().GetComponent<Enemy>() : nullptr;
    }
    void Step() {
        bot.Step(scene);
        scene.Tick(1.0f / 60);
        ++frame;
    }
    // Steps until `done` holds or `seconds` have passed; whether it held.
    template <class F>
    bool RunUntil(F done, double seconds) {
        for (int end = frame + static_cast<int>(seconds * 60); frame < end; Step())
            if (done()) return true;
        return done();
    }
};

float Flat(Vec3 a, Vec3 b) { return Hypot(a.x - b.x, a.z - b.z); }

}  // namespace

// The skeleton stands by the rocks the bot works at; once it is close it strikes the player
// again and again. The bot turns on it and cuts it down instead of mining on until it falls.
TEST(AutoPlayFight, AFoeThatStrikesTheWorkingPlayerIsFoughtWhenTheSwordCanBeatIt) {
    FightRun run("Skeleton", {6, 0, 5}, /*level=*/1, {0, 0, -2});
    ASSERT_TRUE(run.RunUntil([&] { return run.Foe() != nullptr; }, 2));
    Enemy* skeleton = run.Foe();
    ASSERT_TRUE(run.RunUntil([&] { return run.player().currHP() < run.player().maxHp(); }, 60))
        << "the skeleton should come and strike the player at the rocks";
    EXPECT_TRUE(run.RunUntil([&] { return run.Foe() != skeleton; }, 30)) << "the skeleton still stands";
    EXPECT_EQ(run.bot.Counts().deaths, 0);
    EXPECT_GT(run.player().currHP(), run.player().maxHp() * 0.5f);
}

// A bandit that needs a better sword shoots at the bot in the island's corner while its health is
// low. Backing off from the foe would only press the player into the corner, in reach; it walks to
// a spot out of the foe's reach instead, stays there while its health comes back, and never falls.
TEST(AutoPlayFight, ALowPlayerRestsOutOfEveryLivingFoesReach) {
    FightRun run("Bandit", {6, 0, 6}, /*level=*/5, {10, 0, 10});
    ASSERT_TRUE(run.RunUntil([&] { return run.Foe() != nullptr; }, 2));
    Player& player = run.player();
    player.TakeDamage(player.maxHp() * 0.7f);
    Enemy* bandit = run.Foe();
    auto clearance = [&] {
        return Flat(player.transform().position(), bandit->transform().position()) - bandit->detectionRange;
    };
    ASSERT_LT(clearance(), 0) << "the corner is in the bandit's reach";
    EXPECT_TRUE(run.RunUntil([&] { return clearance() > 0; }, 15)) << "still in reach";
    float low = player.currHP();
    bool stayedAway = run.RunUntil([&] { return clearance() <= 0; }, 30);
    EXPECT_FALSE(stayedAway) << "back in reach before it healed";
    EXPECT_GT(player.currHP(), low) << "resting out of reach heals";
    EXPECT_EQ(run.bot.Counts().deaths, 0);
    EXPECT_EQ(run.Foe(), bandit) << "a foe the sword cannot beat is left alone";
}
