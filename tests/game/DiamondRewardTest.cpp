/*
 * Checks the diamond payout and the counter that shows the balance. A payout reveals a pile of ten
 * diamonds, flies them to the counter and adds a tenth of the reward as each one lands. The
 * balance changes at once, while the displayed number glides after it and snaps to it at the end.
 */
#include <gtest/gtest.h>

#include "DeveloperKeys.h"
#include "QuestRig.h"

using namespace isles;
using namespace game_test;

namespace {

struct PayRig : QuestRig {
    PayRig() {
        BuildHud();
        BuildMainPanel();
        scene.Tick(0.1f);
    }
    Transform& Diamond(int i) { return *mainPile->transform().GetChild(i); }
};

TEST(RewardManager, TenDiamondsPayAFifthEachFromOneSecondOnAndTheCounterGlidesThere) {
    PayRig rig;
    EXPECT_FALSE(rig.mainPile->activeSelf());
    rig.mainPay->reward = 2;
    rig.mainPay->CountInGameDimonds();
    EXPECT_TRUE(rig.mainPile->activeSelf());
    rig.Run(0.9f);
    EXPECT_EQ(rig.diamonds->Diamonds(), 0);
    // With a reward of 2 each landing adds 2 / 10 = 0.2, the first at 1.0 s and the last at 1.9 s.
    // The pile is already hidden after the first landing, yet the other nine still pay.
    for (int landed = 1; landed <= 10; ++landed) {
        rig.Run(0.1f);
        EXPECT_NEAR(rig.diamonds->Diamonds(), 0.2f * landed, 1e-5f) << landed;
        EXPECT_FALSE(rig.mainPile->activeSelf());
    }
    rig.Run(0.5f);
    EXPECT_NEAR(rig.diamonds->Diamonds(), 2, 1e-5f);
    EXPECT_EQ(rig.diamondText->text, "2");
    EXPECT_EQ(rig.diamonds->DisplayedDiamonds(), rig.diamonds->Diamonds());  // snapped
    // Reset: every diamond back where it started, the icon at scale 1.
    EXPECT_EQ(rig.mainPile->transform().GetChild(3)->gameObject().GetComponent<UiRect>()->anchoredPosition,
              (Vec2{30, 0}));
    EXPECT_NEAR(rig.Diamond(3).localEulerAngles().z, 45, 1e-3f);
    EXPECT_EQ(rig.diamondIcon->transform().localScale(), (Vec3{1, 1, 1}));
}

TEST(RewardManager, TheFlightTakesHalfASecondOnlyBeyondFiftyUnits) {
    struct Case {
        Vec2 end;
        bool arrivedAfterAFifth;
    };
    // Diamond 0 starts at (0, 0); its flight starts 0.5 s after the payout.
    const Case cases[] = {{{40, 0}, true}, {{50, 0}, true}, {{60, 0}, false}};
    for (const Case& c : cases) {
        PayRig rig;
        rig.mainPay->endValue = c.end;
        rig.mainPay->CountInGameDimonds();
        rig.Run(0.8f, 0.05f);  // 0.2 s into the flight (the first frame only starts it)
        // Arrival puts the diamond exactly on the end value, so plain equality tells landed from
        // flying. A distance of 50 still counts as short; at 60 the diamond is on its way.
        Vec2 at = rig.Diamond(0).gameObject().GetComponent<UiRect>()->anchoredPosition;
        EXPECT_EQ(at == c.end, c.arrivedAfterAFifth) << c.end.x;
    }
}

TEST(RewardManager, TwoPayoutsAtOnceBothPay) {
    PayRig rig;
    rig.mainPay->reward = 2;
    rig.mainPay->CountInGameDimonds();
    rig.Run(0.3f);
    // The second payout starts before the first diamond of the first has landed, and must not
    // cancel it: 2 + 2 = 4.
    rig.mainPay->CountInGameDimonds();
    rig.Run(3.0f);
    EXPECT_NEAR(rig.diamonds->Diamonds(), 4, 1e-4f);
}

TEST(DiamondManager, TheCounterGlidesSnapsAndShortensLargeBalances) {
    PayRig rig;
    rig.diamonds->AdjustDiamonds(1234);
    rig.scene.Tick(0.05f);  // half the gap
    EXPECT_FLOAT_EQ(rig.diamonds->DisplayedDiamonds(), 617);
    EXPECT_EQ(rig.diamondText->text, "617");
    rig.Run(1.0f);
    EXPECT_EQ(rig.diamonds->DisplayedDiamonds(), 1234);
    EXPECT_EQ(rig.diamondText->text, "1.2K");
    // The call adds a difference, so this brings the balance to exactly 1,500,000.
    rig.diamonds->AdjustDiamonds(1500000 - 1234);
    rig.Run(1.0f);
    EXPECT_EQ(rig.diamondText->text, "1.5M");
}

TEST(DiamondManager, TheGrantKeyAddsTwoHundredToNineHundredNinetyNine) {
    PayRig rig;
    rig.scene.GetInput().SetDeveloperKeys(true);
    // The amount varies, so the key is pressed twenty times. Even 20 × 999 is a whole number that
    // a float holds exactly, so the difference and the floor test are free of rounding.
    for (int i = 0; i < 20; ++i) {
        float before = rig.diamonds->Diamonds();
        rig.scene.GetInput().PressKey(DeveloperKeys::kGrant);
        rig.scene.Tick(0.1f);
        rig.scene.GetInput().ReleaseKey(DeveloperKeys::kGrant);
        float added = rig.diamonds->Diamonds() - before;
        EXPECT_TRUE(added >= 200 && added <= 999 && added == std::floor(added)) << added;
    }
}

}  // namespace
