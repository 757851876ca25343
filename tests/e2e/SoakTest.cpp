#include <gtest/gtest.h>

#include <string>

#include "DiamondManager.h"
#include "QuestManager.h"
#include "ResourceSystem.h"
#include "UnlockManager.h"
#include "app/AutoPlay.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/scene/SceneHost.h"
#include "ShippedScenes.h"
#include "platform/util/Log.h"
#include "Lookup.h"

using namespace isles;

namespace {


// The whole game as `isles --scene 0 --headless --autoplay` plays it: the title loads the game
// in the background, and the bot plays it at 60 frames a second from a fixed seed.
struct Soak {
    SceneHost host;
    AutoPlay bot{3};
    LogCapture log;

    Soak() : host(ShippedSceneList(), 3) {
        host.SetDeterministicLoads(true);
        for (auto& e : host.OpenIndex(0)) ADD_FAILURE() << e;
    }
    void Play(double seconds) {
        for (int f = 0, n = static_cast<int>(seconds * 60); f < n && host.Current(); ++f) {
            bot.Step(*host.Current());
            host.Tick(1.0f / 60);
        }
    }
    Scene& scene() { return *host.Current(); }
};

}  // namespace

// Ten minutes of game time (about two seconds of test): the bot gathers, pays main quests,
// opens points across the bridges, exchanges and upgrades, and nothing goes wrong on the way.
// Its runs usually get further (eight points and nine quests); the bounds leave room for tuning.
TEST(Soak, TheBotPlaysTheGameForTenMinutesWithoutAProblem) {
    Soak soak;
    soak.Play(600);
    ASSERT_NE(soak.host.Current(), nullptr);
    Scene& scene = soak.scene();
    EXPECT_EQ(scene.BuildIndex(), 1);

    for (auto& line : soak.log.Lines()) EXPECT_EQ(line.level, LogLevel::Info) << line.text;
    ResourceSystem& inventory = lookup::TheOne<ResourceSystem>(scene);
    int held = 0;
    for (ResourceType type : {ResourceType::Wood, ResourceType::Stone, ResourceType::Planks})
        held += inventory.GetResourceAmount(type);
    EXPECT_GT(held, 0);

    QuestManager& quests = *QuestManager::Instance(scene);
    EXPECT_GE(quests.currentMainQuestIndex(), 4);  // each one paid 2 diamonds
    EXPECT_GE(lookup::TheOne<DiamondManager>(scene).Diamonds(), 8.0f);
    int opened = 0;
    for (UnlockManager* point : FindObjectsOfType<UnlockManager>(scene, true))
        opened += point->itemUnlocked && point->parentManager;
    EXPECT_GE(opened, 3);
    // The north bridge stands and joins the start island to the forest island's.
    std::vector<Vec3> path;
    EXPECT_TRUE(scene.Service<NavigationWorld>()->FindPath({0, 0, 5}, {0, 0, 18}, path));
    EXPECT_GE(soak.bot.Counts().upgrades, 1);
    EXPECT_GE(soak.bot.Counts().exchanges, 1);
    EXPECT_GE(soak.bot.Counts().barPresses, 1);
    EXPECT_EQ(soak.log.Count("Success!"), soak.bot.Counts().barPresses) << "every press lands in the zone";
}
