#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AutoPlay.h"
#include "app/RunLoop.h"
#include "platform/scene/InputRecorder.h"
#include "platform/scene/InputScript.h"
#include "platform/scene/Recording.h"
#include "platform/scene/SceneHost.h"
#include "ShippedScenes.h"

using namespace isles;

namespace {


// The game scene (build index 1) as `isles --scene 1 --headless` plays it, with the bot or with
// a script, optionally recorded; a state hash after every second.
struct GameRun {
    SceneHost host;
    InputScript script;
    AutoPlay bot;
    InputRecorder recorder;
    RunLoop loop;

    GameRun(uint64_t seed, bool withBot, bool record)
        : host(ShippedSceneList(), seed), bot(seed), loop(host, script, withBot ? &bot : nullptr, record ? &recorder : nullptr) {
        host.SetDeterministicLoads(true);
        for (auto& e : host.OpenIndex(1)) ADD_FAILURE() << e;
        loop.hashSeconds = true;
    }
    const std::vector<std::string>& Play(int seconds) {
        while (loop.frames() < seconds * RunLoop::kFramesPerSecond)
            if (!loop.Frame()) {
                ADD_FAILURE() << "the scene was lost at frame " << loop.frames();
                break;
            }
        return loop.StateHashes();
    }
};

// The bot's first minute of the game scene from seed 1. The hash covers every field of every
// object, so any change to how the game plays moves it.
TEST(Replay, TheFirstMinuteOfTheGameWithTheBotKeepsItsHash) {
    const std::string kGolden = "de60853382b366a7";
    GameRun run(1, /*withBot=*/true, /*record=*/false);
    const std::vector<std::string>& hashes = run.Play(60);
    ASSERT_EQ(hashes.size(), 60u);
    EXPECT_EQ(hashes.back(), kGolden)
        << "The game scene no longer plays its first minute as it did. If your change alters the game on "
           "purpose, set kGolden in tests/e2e/ReplayTest.cpp to "
        << hashes.back()
        << " in the same commit and say so in its message (`isles --scene 1 --headless --autoplay --seconds 60 "
           "--record r.json` shows the same value as the 60th of its stateHashes). If it was meant to change "
           "nothing, this is a bug.";
}

// Plays recorded events into a fresh run of the same seed, without the bot.
std::vector<std::string> Replay(uint64_t seed, const nlohmann::json& events, int seconds) {
    GameRun replayed(seed, /*withBot=*/false, /*record=*/false);
    auto errors = replayed.script.Load({{"events", events}}, "recording");
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
    return replayed.Play(seconds);
}

// What the bot did, recorded, plays the same seconds back without the bot; a changed input shows
// from the second it falls in. (One game scene at a time: its controllers are single instances.)
TEST(Replay, ARecordedBotRunPlaysBackToTheSameHashesAndAChangeShowsWhereItFalls) {
    std::vector<std::string> original;
    nlohmann::json events;
    {
        GameRun recorded(5, /*withBot=*/true, /*record=*/true);
        original = recorded.Play(20);
        events = recorded.recorder.Events();
    }
    ASSERT_GT(events.size(), 10u) << "the bot walks and presses";
    EXPECT_EQ(Replay(5, events, 20), original);

    // The stick turned round for one frame after 12 s: the seconds before agree, the 13th does not.
    bool turned = false;
    for (auto& e : events)
        if (!turned && e["t"].get<double>() >= 12 && e.contains("joystick")) {
            e["joystick"] = {-e["joystick"][0].get<double>(), -e["joystick"][1].get<double>()};
            turned = true;
        }
    ASSERT_TRUE(turned);
    EXPECT_EQ(FirstDifferingSecond(original, Replay(5, events, 20)), 13);
}

}  // namespace
