/*
 * Plays the bar event from opening to outcome in a fixture scene, once with a scripted press and
 * once with no input. RunUntil counts frames rather than game time, so a run moves on even while
 * the event holds the time scale at 0. Each test stops shortly before or after an expected change
 * and checks player, UI, awakening and log there. The stops must rise, since RunUntil does nothing
 * for a moment already passed.
 */
#include <gtest/gtest.h>

#include <string>

#include "Awakening.h"
#include "BarQTE.h"
#include "GameUI.h"
#include "Player.h"
#include "ScriptedRun.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "platform/util/Log.h"
#include "Lookup.h"

using namespace isles;

namespace {

// The avatar's idle clip calls TryTriggerQTE half a second into every loop and the chance is 1,
// so the bar event opens at 0.5 s; at 100 units a second the marker crosses the zone [30, 70]
// between 1.3 and 1.7 real seconds later.
struct QuickTimeRun : ScriptedRun {
    // A null name becomes an empty string, which ScriptedRun takes as no input; a std::string must
    // not be built from null.
    explicit QuickTimeRun(const char* inputFile)
        : ScriptedRun("QuickTimeEvent.json", inputFile ? inputFile : "", 4, kFixtures) {}
    Player& player() { return lookup::TheOne<Player>(scene); }
    Awakening& awakening() { return lookup::TheOne<Awakening>(scene); }
    GameUI& ui() { return lookup::TheOne<GameUI>(scene); }
};

TEST(QuickTimeEvent, APressInTheZoneFreezesNothingMoreAndAwakensForSixtySeconds) {
    QuickTimeRun run("QuickTimeEventPress.json");
    LogCapture log;
    run.RunUntil(1);
    EXPECT_TRUE(run.player().isQTEActive());
    EXPECT_EQ(run.scene.GetTime().timeScale, 0);
    EXPECT_TRUE(run.ui().QTE.BarQTE->activeSelf());
    double frozenAt = run.scene.GetTime().time;
    run.RunUntil(1.95);
    EXPECT_EQ(run.scene.GetTime().time, frozenAt) << "game time stands still during the event";
    run.RunUntil(2.5);
    EXPECT_EQ(log.Count("Success!"), 1);
    EXPECT_FALSE(run.player().isQTEActive());
    EXPECT_EQ(run.scene.GetTime().timeScale, 1);
    EXPECT_FALSE(run.ui().QTE.BarQTE->activeSelf());
    EXPECT_FALSE(run.ui().QTE.qteButton->gameObject().activeSelf());
    EXPECT_TRUE(run.awakening().awakened());
    EXPECT_TRUE(run.awakening().awakenedAura->activeSelf());
    EXPECT_EQ(run.player().axeDamage(), 10);
    EXPECT_TRUE(run.ui().awakenTimerText->gameObject().activeSelf());
    // Less than a second has gone since the press, so 59 whole seconds remain of the 60.
    EXPECT_EQ(run.ui().awakenTimerText->text, "00:59");

    run.RunUntil(63);  // the power-up ran out about 61.5 s in; no event opens during the cooldown
    EXPECT_FALSE(run.awakening().awakened());
    EXPECT_FALSE(run.awakening().awakenedAura->activeSelf());
    EXPECT_FALSE(run.ui().awakenTimerText->gameObject().activeSelf());
    EXPECT_FALSE(run.player().isQTEActive());
    run.RunUntil(73);
    EXPECT_TRUE(run.player().isQTEActive()) << "the next idle loop after the cooldown opens one";
    // A timeout logs nothing, as the next test checks, so this zero says nothing about events that
    // ran out.
    EXPECT_EQ(log.Count("Failed!"), 0);
}

TEST(QuickTimeEvent, WithoutAPressTheEventFailsAfterTenRealSecondsAndTheCooldownFollows) {
    QuickTimeRun run(nullptr);
    LogCapture log;
    // Opened at 0.5 s, the event should end at 10.5 s; the stops at 10.4 and 10.7 bracket that.
    run.RunUntil(10.4);
    EXPECT_TRUE(run.player().isQTEActive());
    run.RunUntil(10.7);
    EXPECT_FALSE(run.player().isQTEActive());
    EXPECT_EQ(run.scene.GetTime().timeScale, 1);
    EXPECT_FALSE(run.awakening().awakened());
    EXPECT_GT(run.awakening().awakeningCooldownTimer(), 9.5f);
    EXPECT_TRUE(log.Lines().empty()) << "a timeout is silent";
    // Over 9.5 s of cooldown were left at 10.7 s, so it lasts beyond 20.2 s and nothing may open
    // yet.
    run.RunUntil(20);
    EXPECT_FALSE(run.player().isQTEActive());
    run.RunUntil(22);
    EXPECT_TRUE(run.player().isQTEActive());
}

}  // namespace
