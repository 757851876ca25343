/*
 * Plays the timed bar event from its random start to a press or a timeout, and follows the
 * awakening or cooldown that results. An event stops game time while its marker and timer run on
 * real time, so the tests advance frames through the rig and compare both clocks. The outcome
 * feeds back into the start: an active awakening or a running cooldown blocks the next event.
 */
#include <gtest/gtest.h>

#include "PlayerRig.h"
#include "platform/util/Log.h"

using namespace isles;
using game_test::PlayerRig;

namespace {

// Probability 1 makes the start certain. A failed ASSERT here leaves just this helper, not the
// calling test, which would carry on without an event.
void StartEvent(PlayerRig& rig) {
    rig.player->qteProbability = 1;
    rig.player->TryTriggerQTE();
    ASSERT_TRUE(rig.player->isQTEActive());
}

TEST(BarQte, WithProbabilityZeroNoEventStartsAndWithOneTheFirstTryDoes) {
    PlayerRig rig;
    rig.Run(0.125f);
    rig.player->qteProbability = 0;
    for (int i = 0; i < 500; ++i) rig.player->TryTriggerQTE();
    EXPECT_FALSE(rig.player->isQTEActive());

    rig.player->qteProbability = 1;
    rig.player->TryTriggerQTE();
    EXPECT_TRUE(rig.player->isQTEActive());
    EXPECT_EQ(rig.TimeScale(), 0);
    EXPECT_TRUE(rig.panel->activeSelf());
    EXPECT_TRUE(rig.button->gameObject().activeSelf());
    EXPECT_EQ(rig.bar->qteTimer, 10);
    // The marker starts at the left end of a track that runs from -100 to 100.
    EXPECT_EQ(rig.MarkerRect().anchoredPosition.x, -100);
    EXPECT_TRUE(rig.bar->isMoving());
}

TEST(BarQte, TheMarkerSlidesOnRealTimeAndTurnsAtTheEndsWhileTheGameStandsStill) {
    PlayerRig rig;
    rig.Run(0.125f);
    double gameTime = rig.Time();
    rig.bar->speed = 100;
    StartEvent(rig);
    rig.Run(1);
    // One second at speed 100 takes the marker from -100 to 0.
    EXPECT_FLOAT_EQ(rig.MarkerRect().anchoredPosition.x, 0);
    rig.Run(1.5f);  // reaches the right end at 2 s, then 50 back
    EXPECT_FLOAT_EQ(rig.MarkerRect().anchoredPosition.x, 50);
    EXPECT_EQ(rig.bar->direction(), -1);
    // 2.5 of the 10 seconds are used up, which leaves 7.5 / 10 = 0.75.
    EXPECT_FLOAT_EQ(rig.timerFill->fillAmount(), 0.75f);
    EXPECT_EQ(rig.Time(), gameTime);
}

struct PressCase {
    float markerX;
    bool success;
};

TEST(BarQte, APressInsideTheZoneEdgesIncludedAwakensAndOtherwiseStartsTheCooldown) {
    const PressCase cases[] = {{40, true}, {60, true}, {50, true}, {39.9f, false}, {60.1f, false}, {-100, false}};
    for (const auto& c : cases) {
        PlayerRig rig;
        rig.Run(0.125f);
        StartEvent(rig);
        rig.Run(0.25f);
        // Placed by hand after the last frame and clicked with no frame in between, so the marker
        // cannot slide away from the tested value. The zone runs from 40 to 60.
        rig.MarkerRect().anchoredPosition.x = c.markerX;
        LogCapture log;
        EXPECT_TRUE(rig.button->Click());
        EXPECT_EQ(log.Count(c.success ? "Success!" : "Failed!"), 1) << c.markerX;
        EXPECT_FALSE(rig.player->isQTEActive());
        EXPECT_EQ(rig.TimeScale(), 1);
        EXPECT_FALSE(rig.panel->activeSelf());
        EXPECT_FALSE(rig.button->gameObject().activeSelf());
        EXPECT_FALSE(rig.bar->isMoving());
        EXPECT_EQ(rig.awakening->awakened(), c.success) << c.markerX;
        EXPECT_EQ(rig.awakening->awakeningCooldownTimer(), c.success ? 0 : 10) << c.markerX;
    }
}

TEST(BarQte, TenRealSecondsWithoutAPressFailAndTheCooldownHoldsOffTheNextEvent) {
    PlayerRig rig;
    rig.Run(0.125f);
    StartEvent(rig);
    // One frame short of the limit: 9.875 s keeps the event open, and the next 0.125 s makes it
    // 10.
    rig.Run(9.875f);
    EXPECT_TRUE(rig.player->isQTEActive());
    rig.Run(0.125f);
    EXPECT_FALSE(rig.player->isQTEActive());
    EXPECT_EQ(rig.TimeScale(), 1);
    EXPECT_EQ(rig.bar->qteTimer, 0);
    EXPECT_FALSE(rig.panel->activeSelf());
    EXPECT_EQ(rig.awakening->awakeningCooldownTimer(), 10);

    rig.Run(10);
    rig.player->TryTriggerQTE();
    EXPECT_FALSE(rig.player->isQTEActive()) << "the flag lags the cooldown by a frame";
    rig.Run(0.125f);
    rig.player->TryTriggerQTE();
    EXPECT_TRUE(rig.player->isQTEActive());
}

TEST(BarQte, APressOutsideAnEventDoesNothing) {
    PlayerRig rig;
    rig.Run(0.125f);
    rig.button->gameObject().SetActive(true);
    LogCapture log;
    EXPECT_TRUE(rig.button->Click());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(rig.awakening->awakeningCooldownTimer(), 0);
}

TEST(Awakening, SixtySecondsOfDoubleDamageThenTheLabelHidesAndTheAuraFollowsAFrameLater) {
    PlayerRig rig;
    rig.Run(0.125f);
    rig.awakening->Awaken();
    // A frame of zero length refreshes label, aura and multiplier without using up any of the
    // sixty seconds.
    rig.scene.Tick(0);
    EXPECT_EQ(rig.timerText->text, "01:00");
    EXPECT_TRUE(rig.timerText->gameObject().activeSelf());
    EXPECT_TRUE(rig.aura->activeSelf());
    EXPECT_EQ(rig.awakening->multiplier(), 2);
    EXPECT_EQ(rig.player->axeDamage(), 10);
    EXPECT_EQ(rig.player->swordDamage(), 14);
    rig.scene.Tick(0.5f);
    EXPECT_EQ(rig.timerText->text, "00:59");

    rig.player->qteProbability = 1;
    rig.player->TryTriggerQTE();
    EXPECT_FALSE(rig.player->isQTEActive());

    // 0.5 + 59.5 = 60 s. The label goes at once, while the aura and the multiplier still show the
    // awakened state until the next frame.
    rig.Run(59.5f);  // the power-up runs out on this frame
    EXPECT_FALSE(rig.awakening->awakened());
    EXPECT_FALSE(rig.timerText->gameObject().activeSelf());
    EXPECT_TRUE(rig.aura->activeSelf());
    EXPECT_EQ(rig.awakening->multiplier(), 2);
    rig.Run(0.125f);
    EXPECT_FALSE(rig.aura->activeSelf());
    EXPECT_EQ(rig.awakening->multiplier(), 1);
    EXPECT_EQ(rig.player->axeDamage(), 5);

    // With the 0.125 s above, this makes 10 s since the power-up ended. The cooldown is over, but
    // the try still fails because the flag follows one frame later.
    rig.Run(9.875f);
    rig.player->TryTriggerQTE();
    EXPECT_FALSE(rig.player->isQTEActive());
    rig.Run(0.125f);
    rig.player->TryTriggerQTE();
    EXPECT_TRUE(rig.player->isQTEActive());
}

TEST(Awakening, TheCountdownFormatsMinutesAndWholeSeconds) {
    const std::pair<float, const char*> cases[] = {{60, "01:00"}, {59.5f, "00:59"}, {30.25f, "00:30"}, {0.5f, "00:00"}};
    for (const auto& [seconds, text] : cases) {
        PlayerRig rig;
        rig.Run(0.125f);
        rig.awakening->Awaken();
        // A single long frame leaves `seconds` on the clock. Fractions are cut off, so the last
        // half second already reads 00:00.
        rig.scene.Tick(60 - seconds);
        EXPECT_EQ(rig.timerText->text, text) << seconds;
    }
}

}  // namespace
