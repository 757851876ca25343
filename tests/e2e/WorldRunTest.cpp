#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "QuestManager.h"
#include "UnlockManager.h"
#include "app/AutoPlay.h"
#include "app/AutoPlayProgress.h"
#include "platform/scene/SceneHost.h"
#include "ShippedScenes.h"
#include "platform/util/Log.h"

using namespace isles;

namespace {


// The game scene played by the bot from a fixed seed, as `isles --scene 1 --headless --autoplay
// --until-complete` plays it, sampled twice a second like the command line samples it.
struct WorldRun {
    SceneHost host;
    AutoPlay bot{7};
    AutoPlayProgress progress;
    LogCapture log;

    WorldRun() : host(ShippedSceneList(), 7) {
        host.SetDeterministicLoads(true);
        for (auto& e : host.OpenIndex(1)) ADD_FAILURE() << e;
    }
    template <class Done>
    void PlayUntil(Done done, double seconds) {
        for (int f = 0, n = static_cast<int>(seconds * 60); f < n && host.Current(); ++f) {
            bot.Step(*host.Current());
            host.Tick(1.0f / 60);
            if (f % 30 == 29) {
                progress.Sample(*host.Current());
                if (done()) return;
            }
        }
    }
    Scene& scene() { return *host.Current(); }
    double Now() { return scene().GetTime().time; }
    bool Opened(const std::string& id) const {
        for (const ProgressEvent& e : progress.Events())
            if (e.kind == ProgressEvent::Kind::Point && e.name == id) return true;
        return false;
    }
    std::string Closed(const std::vector<std::string>& ids) const {
        std::string out;
        for (auto& id : ids)
            if (!Opened(id)) out += " " + id;
        return out;
    }
};

constexpr double kMinute = 60;

}  // namespace

// The first three islands (forest, pearl islet, rocky island) with every structure on them, and
// the main quests that lead there, within the first hour and a half of game time; no stretch of
// twenty minutes passes without an opening. The whole world takes several minutes of real time,
// so CI plays this part; `bash tools/whole_world.sh` plays the rest.
TEST(WorldRun, TheBotOpensTheFirstThreeIslandsWithEveryStructureOnThem) {
    WorldRun run;
    const std::vector<std::string> points = {
        "bridgeNorthPoint", "forestIslandPoint", "axeHubPoint", "plankForgePoint", "bridgeWestPoint",
        "pearlIsletPoint", "swordHubPoint", "bridgeForestEastPoint", "rockyIslandPoint", "pickaxeHubPoint",
        "playerHubPoint", "refinedStoneForgePoint", "brickForgePoint"};
    run.PlayUntil([&] { return run.Closed(points).empty(); }, 90 * kMinute);
    EXPECT_EQ(run.Closed(points), "") << "still closed after " << AutoPlayProgress::Clock(run.Now());
    const auto kinds = run.progress.KindsOpened();
    for (UnlockType k : {UnlockType::Bridge, UnlockType::smallIsland, UnlockType::forestIsland,
                         UnlockType::rockyIsland, UnlockType::axeUpgradeHub, UnlockType::swordUpgradeHub,
                         UnlockType::pickaxeUpgradeHub, UnlockType::playerUpgradeHub, UnlockType::plankForge,
                         UnlockType::refinedStoneForge, UnlockType::brickForge})
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), k), kinds.end()) << EnumName(k);
    EXPECT_LE(run.progress.LongestQuietStretch(run.Now()), 20 * kMinute);
    // The quests of the first islands are done soon after, up to the golems of the rocky island.
    const double opened = run.Now();
    run.PlayUntil([&] { return run.progress.QuestsDone() >= 13 || run.Now() > opened + 10 * kMinute; }, 10 * kMinute);
    EXPECT_GE(run.progress.QuestsDone(), 13) << QuestManager::Instance(run.scene())->currentQuest()->questName;
    for (auto& line : run.log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

// The whole world: every unlock kind opened and every main quest done within twelve hours of game
// time. Set ISLES_WHOLE_WORLD=1 to play it (`bash tools/whole_world.sh` does).
TEST(WorldRun, TheBotCompletesTheWholeWorld) {
    if (!std::getenv("ISLES_WHOLE_WORLD")) GTEST_SKIP() << "the whole world takes minutes: ISLES_WHOLE_WORLD=1";
    WorldRun run;
    run.PlayUntil([&] { return run.progress.Complete(); }, 12 * 60 * kMinute);
    EXPECT_TRUE(run.progress.Complete()) << run.progress.PointsOpen() << " of " << run.progress.PointsTotal()
                                         << " points, " << run.progress.QuestsDone() << " of "
                                         << run.progress.QuestsTotal() << " quests";
    EXPECT_EQ(run.progress.KindsOpened().size(), static_cast<size_t>(EnumCount<UnlockType>()));
    EXPECT_GE(run.progress.QuestsTotal(), 25);
    EXPECT_GE(run.Now(), 6 * 60 * kMinute) << "the world is meant to last six hours at least";
    EXPECT_LE(run.progress.LongestQuietStretch(run.Now()), 20 * kMinute);
    for (auto& line : run.log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}
