#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "QuestManager.h"
#include "app/AutoPlay.h"
#include "platform/scene/SceneDump.h"
#include "platform/scene/SceneHost.h"
#include "ShippedScenes.h"
#include "platform/util/Log.h"

using namespace isles;

namespace {

constexpr int kFrames = 90 * 60;  // a minute and a half of play at 60 frames a second

// The game scene played by the bot from a seed, one frame at a time, so runs can interleave.
struct GameRun {
    SceneHost host;
    AutoPlay bot;

    explicit GameRun(uint64_t seed) : host(ShippedSceneList(), seed), bot(seed) {
        host.SetDeterministicLoads(true);
        for (auto& e : host.OpenIndex(1)) ADD_FAILURE() << e;
    }
    void Frame() {
        if (!host.Current()) return;
        bot.Step(*host.Current());
        host.Tick(1.0f / 60);
    }
    nlohmann::json Dump() { return host.Current() ? DumpScene(*host.Current()) : nlohmann::json(); }
    int MainQuest() {
        QuestManager* quests = host.Current() ? QuestManager::Instance(*host.Current()) : nullptr;
        return quests ? quests->currentMainQuestIndex() : -1;
    }
};

nlohmann::json LoneRun(uint64_t seed) {
    LogCapture quiet;
    GameRun run(seed);
    for (int f = 0; f < kFrames; ++f) run.Frame();
    EXPECT_GT(run.MainQuest(), 0) << "the bot got somewhere with seed " << seed;
    return run.Dump();
}

}  // namespace

// Two game scenes stepped in turn in one thread: each keeps its own quest controller, player,
// registries and pricer queue, so each ends exactly where it ends when it runs alone.
TEST(SideBySide, TwoGameScenesInOneThreadEndAsTheyDoAlone) {
    nlohmann::json alone7 = LoneRun(7), alone8 = LoneRun(8);
    ASSERT_NE(alone7, alone8) << "the seeds must give different runs for the check to mean anything";
    LogCapture quiet;
    GameRun a(7), b(8);
    for (int f = 0; f < kFrames; ++f) {
        a.Frame();
        b.Frame();
    }
    EXPECT_TRUE(a.Dump() == alone7) << "seed 7 run differs when another scene runs beside it";
    EXPECT_TRUE(b.Dump() == alone8) << "seed 8 run differs when another scene runs beside it";
}

// The same on two threads at once (this test is also run under the thread sanitizer).
TEST(SideBySide, TwoThreadsEachRunningAGameSceneEndAsTheyDoAlone) {
    nlohmann::json alone7 = LoneRun(7), alone8 = LoneRun(8);
    nlohmann::json seen7, seen8;
    std::thread t7([&] { seen7 = LoneRun(7); });
    std::thread t8([&] { seen8 = LoneRun(8); });
    t7.join();
    t8.join();
    EXPECT_TRUE(seen7 == alone7) << "seed 7 run differs on a thread beside another";
    EXPECT_TRUE(seen8 == alone8) << "seed 8 run differs on a thread beside another";
}
