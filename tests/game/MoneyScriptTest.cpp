/*
 * MoneyScript keeps a balance and a displayed value that glides after it, and MoneyCounter puts
 * that displayed value into a label. The tests cover the short text form, the glide, the developer
 * key and the label. Most frames last 0.05 s, which halves the gap each time and makes the
 * expected values easy to work out.
 */
#include <gtest/gtest.h>

#include "DeveloperKeys.h"
#include "MoneyCounter.h"
#include "MoneyScript.h"
#include "platform/scene/Scene.h"
#include "platform/ui/TextLabel.h"

using namespace isles;

namespace {

struct MoneyFixture {
    Scene scene{5};
    MoneyScript* money = nullptr;
    explicit MoneyFixture(float start) {
        money = &scene.CreateObject("Money").AddComponent<MoneyScript>();
        // Set before the first tick, because the displayed value takes its start from the balance
        // on that frame.
        money->money = start;
        scene.Tick(0.05f);
    }
};

TEST(MoneyScript, AmountsAreWrittenShortWithTwoDecimalsFromAThousandOn) {
    // Shortened amounts are cut, not rounded, so 1999 gives 1.99K. Whether to shorten is decided
    // before rounding: 999.7 is below a thousand and becomes a plain 1000.
    const std::pair<float, const char*> cases[] = {
        {999, "999"}, {1234, "1.23K"}, {2'500'000, "2.50M"}, {1999, "1.99K"}, {999.7f, "1000"}, {3e9f, "3.00B"}};
    MoneyFixture f(0);
    TextLabel& label = f.scene.CreateObject("Label").AddComponent<TextLabel>();
    for (const auto& [amount, text] : cases) {
        f.money->UpdateResourceDisplay(ResourceType::Wood, amount, label);
        EXPECT_EQ(label.text, text) << amount;
    }
}

TEST(MoneyScript, TheDisplayedValueStartsAtTheBalanceThenGlidesAndSnapsWithinAHundredth) {
    MoneyFixture f(40);
    EXPECT_EQ(f.money->displayedMoney(), 40);
    f.money->AdjustMoney(100);  // at 0.05 s a frame the gap halves every frame
    f.scene.Tick(0.05f);
    EXPECT_FLOAT_EQ(f.money->displayedMoney(), 90);
    // With the tick above this makes 13 halvings, leaving about 0.0122. The 14th leaves 0.0061,
    // which is within the hundredth and snaps.
    for (int i = 0; i < 12; ++i) f.scene.Tick(0.05f);
    EXPECT_NE(f.money->displayedMoney(), 140) << "100 / 2^13 is still above 0.01";
    f.scene.Tick(0.05f);
    EXPECT_EQ(f.money->displayedMoney(), 140);
}

TEST(MoneyScript, TheGrantKeyAddsAWholeAmountFrom200To999) {
    MoneyFixture f(0.5f);
    f.scene.GetInput().SetDeveloperKeys(true);
    for (int i = 0; i < 20; ++i) {
        float before = f.money->money;
        f.scene.GetInput().PressKey(DeveloperKeys::kGrant);
        f.scene.Tick(0.05f);
        // Released after every frame so that the next round counts as a new press.
        f.scene.GetInput().ReleaseKey(DeveloperKeys::kGrant);
        float added = f.money->money - before;
        EXPECT_GE(added, 200);
        EXPECT_LE(added, 999);
        // The balance keeps its half throughout, and floats of this size hold halves exactly, so
        // the difference is exact too.
        EXPECT_EQ(added, static_cast<float>(static_cast<int>(added)));
    }
}

// The HUD shows the balance: the counter follows the gliding value, in the money's short form.
TEST(MoneyCounter, TheLabelShowsTheStartingBalanceThenFollowsTheGlideToTheNewOne) {
    Scene scene{5};
    GameObject& go = scene.CreateObject("Money");
    MoneyScript& money = go.AddComponent<MoneyScript>();
    money.money = 250;
    MoneyCounter& counter = go.AddComponent<MoneyCounter>();
    counter.moneyText = &scene.CreateObject("MoneyText").AddComponent<TextLabel>();
    scene.Tick(0.05f);
    EXPECT_EQ(counter.moneyText->text, "250");
    money.AdjustMoney(2000);
    // The gap is 2000, so the label shows 250 + 1000 = 1250.
    scene.Tick(0.05f);  // half the gap
    EXPECT_EQ(counter.moneyText->text, "1.25K");
    // The gap needs 18 halvings to fall below 0.01, so 40 frames are more than enough.
    for (int i = 0; i < 40; ++i) scene.Tick(0.05f);
    EXPECT_EQ(counter.moneyText->text, "2.25K");
}

}  // namespace
