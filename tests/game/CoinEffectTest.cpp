/*
 * Checks the coin pile animation against its timetable: coins pop in, fly to a common point and
 * shrink away, while the icon pulses. Every test needs a first short run, in which the effect
 * records the coins' start poses, before CountInGameCoins starts the motion. Times in the tests
 * count from that call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CoinEffect.h"
#include "StepFrames.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UiRect.h"
#include "platform/util/Log.h"

using namespace isles;

namespace {

// A pile of `coins` coins, coin i at anchored (10·i, 0), turned by 30° and scaled to 0.
struct PileFixture {
    Scene scene{2};
    CoinEffect* effect = nullptr;
    GameObject* pile = nullptr;
    Transform* icon = nullptr;

    // `coinsAmount` is the capacity handed to the effect, independent of how many coins the pile
    // really has; the tests use the difference.
    explicit PileFixture(int coins, int coinsAmount = 0) {
        GameObject& hud = scene.CreateObject("HUD");
        pile = &scene.CreateObject("Pile", &hud.transform());
        for (int i = 0; i < coins; ++i) {
            GameObject& coin = scene.CreateObject("Coin", &pile->transform());
            coin.AddComponent<UiRect>().anchoredPosition = {10.0f * i, 0};
            coin.transform().SetLocalEulerAngles({0, 0, 30});
            coin.transform().SetLocalScale({0, 0, 0});
        }
        pile->SetActive(false);
        icon = &scene.CreateObject("CoinIcon", &hud.transform()).transform();
        effect = &hud.AddComponent<CoinEffect>();
        effect->pileOfCoins = pile;
        effect->coinIcon = icon;
        effect->coinsAmount = coinsAmount;
    }
    // Works by child index, so nothing but coins may be parented to the pile.
    Transform& Coin(int i) { return *pile->transform().GetChild(i); }
    Vec2 Anchored(int i) { return Coin(i).GetComponent<UiRect>()->anchoredPosition; }
    void Run(float seconds) {
        game_test::StepFrames(scene, seconds, 0.05f);
    }
};

TEST(CoinEffect, SetUpRecordsEachCoinAndAZeroAmountMeansFifteen) {
    PileFixture f(3);
    f.Run(0.05f);
    EXPECT_EQ(f.effect->coinsAmount, 15);
    // The list is sized by the capacity of 15, not by the three coins present.
    ASSERT_EQ(f.effect->initialPos().size(), 15u);
    EXPECT_EQ(f.effect->initialPos()[2], (Vec2{20, 0}));
    EXPECT_NEAR(f.effect->initialRotation()[1].EulerAngles().z, 30, 1e-3f);
    EXPECT_FALSE(f.pile->activeSelf());
}

TEST(CoinEffect, WithFifteenCoinsTheLastFliesFromOnePointNineSecondsAndLandsAtTwoPointSeven) {
    PileFixture f(15);
    f.Run(0.05f);
    f.effect->CountInGameCoins();
    EXPECT_TRUE(f.pile->activeSelf());
    // Coins follow each other 0.1 s apart, so coin 14 runs 1.4 s behind the first. At 1.85 s it
    // has popped in but not yet left (140, 0).
    f.Run(1.85f);
    EXPECT_EQ(f.Anchored(14), (Vec2{140, 0}));
    EXPECT_NEAR(f.Coin(14).localScale().x, 1, 1e-4f) << "popped in at 1.4 s + 0.3 s";
    f.Run(0.45f);
    // Movement in either direction counts, hence the absolute value.
    EXPECT_GT(std::abs(f.Anchored(14).y), 1) << "under way at 2.3 s";
    f.Run(0.4f);
    EXPECT_NEAR(f.Anchored(14).x, 350, 1e-3f);
    EXPECT_NEAR(f.Anchored(14).y, 650, 1e-3f);
    EXPECT_NEAR(f.Anchored(0).x, 350, 1e-3f);
    f.Run(0.5f);  // 2.9 s + 0.3 s: the last one has shrunk away
    EXPECT_NEAR(f.Coin(14).localScale().x, 0, 1e-4f);
    EXPECT_NEAR(f.Coin(14).localRotation().EulerAngles().z, 0, 1e-3f);
    EXPECT_TRUE(f.pile->activeSelf()) << "the pile stays shown";
}

TEST(CoinEffect, TheIconPulsesTenTimesFromOnePointTwoSeconds) {
    PileFixture f(2);
    f.Run(0.05f);
    f.effect->CountInGameCoins();
    // The first pulse peaks here, 0.1 s after its start at 1.2 s. Ten such loops end at 2.2 s,
    // before the last check at 2.35 s.
    f.Run(1.3f);
    EXPECT_NEAR(f.icon->localScale().x, 1.1f, 1e-4f);
    f.Run(0.05f);
    EXPECT_LT(f.icon->localScale().x, 1.1f);
    f.Run(1);
    EXPECT_NEAR(f.icon->localScale().x, 1, 1e-4f) << "ten loops with yoyo end where they began";
}

TEST(CoinEffect, APileLargerThanTheCapacityIsReportedAndStillAnimates) {
    PileFixture f(4, 2);
    // Capturing must begin before the first frame, because the mismatch is reported during set-up.
    LogCapture log;
    f.Run(0.05f);
    EXPECT_TRUE(log.ContainsSubstring("the pile has 4 coins but coinsAmount is 2"));
    f.effect->CountInGameCoins();
    f.Run(3);
    // Coin 3 lies beyond the capacity of 2 and must still reach the target.
    EXPECT_NEAR(f.Anchored(3).x, 350, 1e-3f);
}

}  // namespace
