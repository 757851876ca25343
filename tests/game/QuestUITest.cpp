/*
 * Plays the side quest menu the way a player would: progress is reported to the quest manager,
 * buttons are clicked, frames run, and the panels are read back. A report moves a panel's bar and
 * opens its claim button at the target. A claim then starts a timed sequence of flying diamonds,
 * completion with removal of the panel, and a replacement quest. The last test covers the opening
 * and closing animation of the menu, including a reopening in the middle of a close.
 */
#include <gtest/gtest.h>

#include "QuestRig.h"
#include "platform/tween/TweenManager.h"

using namespace isles;
using namespace game_test;

namespace {

// A menu with three generated side quests; the first one's target is then set to 4.
struct SideRig : QuestRig {
    // The panels are built before the manager is added, and the single frame at the end lets the
    // three quests and their panels appear. No main quests are given, so progress reports concern
    // side quests alone.
    explicit SideRig(bool withPile = true) {
        BuildHud();
        BuildMainPanel();
        BuildSideMenu(withPile);
        AddQuests({}, 3);
        scene.Tick(0.1f);
    }
    // Indexes the current list, which shifts once a quest is completed. A test that looks at a
    // quest after that holds its shared_ptr instead.
    SideQuest& Quest(int i) { return *quests->activeQuests()[static_cast<size_t>(i)]; }
    Button& Claim(int i) { return *Part<Button>(Panel(i), "Button_Claim"); }
    Slider& Bar(int i) { return *Part<Slider>(Panel(i), "ProgressBar"); }
    // Sends the report with the quest's own type and filters, so that it matches. The amount is
    // added to the progress so far: targetAmount - 1 followed by 1 reaches the target.
    void Progress(int i, int amount) {
        SideQuest& s = Quest(i);
        quests->UpdateQuestProgress(s.objectiveType, s.resourceType, s.enemyType, s.unlockType, s.upgradeType, amount);
    }
};

TEST(QuestUIPanels, APanelShowsItsQuestAndItsClaimOpensAtTheTarget) {
    SideRig rig;
    SideQuest& s = rig.Quest(0);
    GameObject& panel = rig.Panel(0);
    EXPECT_EQ(QuestRig::Part<TextLabel>(panel, "Title")->text, s.title);
    EXPECT_EQ(QuestRig::Part<TextLabel>(panel, "Description")->text, s.description);
    EXPECT_EQ(QuestRig::Part<TextLabel>(panel, "Reward")->text, "2");
    EXPECT_EQ(rig.Bar(0).maxValue(), static_cast<float>(s.targetAmount));
    EXPECT_EQ(rig.Bar(0).value(), 0);
    EXPECT_FALSE(rig.Claim(0).interactable);

    rig.Progress(0, s.targetAmount - 1);
    EXPECT_FALSE(rig.Claim(0).interactable);
    EXPECT_EQ(rig.Bar(0).value(), static_cast<float>(s.targetAmount - 1));
    rig.Progress(0, 1);
    EXPECT_TRUE(rig.Claim(0).interactable);
    rig.Progress(0, 50);  // past the target: bar stays at its maximum, the claim stays open
    EXPECT_EQ(rig.Bar(0).value(), static_cast<float>(s.targetAmount));
    EXPECT_TRUE(rig.Claim(0).interactable);
}

TEST(QuestUIPanels, AQuestGetsOnePanelAndUnknownQuestsAreIgnored) {
    SideRig rig;
    // This quest already has a panel, so the second request must not add a fourth child.
    rig.questUi->CreateQuestUI(rig.quests->activeQuests()[0]);
    EXPECT_EQ(rig.list->childCount(), 3);
    auto stranger = std::make_shared<SideQuest>();
    stranger->id = "not-shown";
    rig.questUi->UpdateQuestUI(stranger);
    rig.questUi->RemoveQuest(stranger);
    EXPECT_EQ(rig.list->childCount(), 3);
}

TEST(QuestUIClaim, PileAtOnceCompletedAtOnePointFourReplacedAtOnePointFive) {
    SideRig rig;
    // These pointers keep the quests readable after the manager has replaced them and their panels
    // are gone.
    std::shared_ptr<SideQuest> second = rig.quests->activeQuests()[1];
    std::shared_ptr<SideQuest> third = rig.quests->activeQuests()[2];
    rig.Progress(1, second->targetAmount);
    GameObject& panel = rig.Panel(1);
    auto* pay = panel.GetComponent<RewardManager>();
    GameObject* pile = panel.transform().Find("Pile") ? &panel.transform().Find("Pile")->gameObject() : nullptr;
    ASSERT_TRUE(pay && pile);
    ASSERT_TRUE(rig.Claim(1).Click());
    EXPECT_TRUE(pile->activeSelf());
    // The x value is the same for every row, and y grows by 170 per row: 280, 450, 620. Row 1
    // gives 280 + 170 = 450.
    EXPECT_EQ(pay->endValue, (Vec2{138, 450}));
    EXPECT_FLOAT_EQ(pay->reward, 2);
    EXPECT_FALSE(rig.Claim(1).interactable);

    rig.Run(1.3f);
    EXPECT_FALSE(second->isCompleted);
    // The reward of 2 is split over ten diamonds, 0.2 each, so four landings make 0.8.
    EXPECT_NEAR(rig.diamonds->Diamonds(), 0.8f, 1e-5f);  // 1.0 .. 1.3 s: four of ten landed
    rig.Run(0.1f);                                        // 1.4 s
    EXPECT_TRUE(second->isCompleted);
    // The panel object is gone from here on, so panel, pay and pile must not be used below this
    // point.
    EXPECT_EQ(rig.questUi->PanelOf(second->id), nullptr);
    EXPECT_EQ(rig.list->childCount(), 2);
    EXPECT_EQ(&rig.Panel(1), rig.questUi->PanelOf(third->id));  // the next one moved up
    rig.Run(0.1f);                                               // 1.5 s
    ASSERT_EQ(rig.list->childCount(), 3);
    EXPECT_EQ(&rig.Panel(2), rig.questUi->PanelOf(rig.quests->activeQuests().back()->id));
    rig.Run(1.0f);
    EXPECT_NEAR(rig.diamonds->Diamonds(), 0.8f, 1e-5f);  // diamonds still flying died with the panel
}

TEST(QuestUIClaim, OnePressClaimsOnceAndEndPointsFollowTheRow) {
    SideRig rig;
    for (int i = 0; i < 3; ++i) rig.Progress(i, 1000);
    ASSERT_TRUE(rig.Claim(0).Click());
    EXPECT_FALSE(rig.Claim(0).Click());
    rig.Progress(0, 1);  // a later report does not reopen it
    EXPECT_FALSE(rig.Claim(0).interactable);
    // Neither claim has completed yet, so three panels are still listed and this one aims from row
    // 2.
    rig.Claim(2).Click();
    EXPECT_EQ(rig.Panel(0).GetComponent<RewardManager>()->endValue, (Vec2{138, 280}));
    EXPECT_EQ(rig.Panel(2).GetComponent<RewardManager>()->endValue, (Vec2{138, 620}));
    // Long enough for both claims to pass completion at 1.4 s and replacement at 1.5 s.
    rig.Run(2.0f);
    EXPECT_FLOAT_EQ(rig.quests->difficultyLevel(), 0.4f);
    // Two and not three: the second click on the first panel did not count as another claim.
    EXPECT_EQ(rig.quests->completedQuestIDs().size(), 2u);
}

TEST(QuestUIClaim, APanelWithoutAPileStillCompletesItsQuest) {
    SideRig rig(false);
    std::shared_ptr<SideQuest> first = rig.quests->activeQuests()[0];
    rig.Progress(0, 1000);
    rig.Claim(0).Click();
    // The same delay as with a pile, so completion does not depend on diamonds landing.
    rig.Run(1.4f);
    EXPECT_TRUE(first->isCompleted);
    EXPECT_EQ(rig.diamonds->Diamonds(), 0);
}

TEST(QuestUIMenu, OpenGrowsFromItsScaleAndCloseHidesAtTheEnd) {
    SideRig rig;
    // Starts from a closed menu at scale zero, so the growth to 1 must come from the opening
    // itself.
    rig.menu->transform().SetLocalScale({0, 0, 0});
    rig.menu->SetActive(false);
    rig.openButton->Click();
    EXPECT_TRUE(rig.menu->activeSelf());
    rig.Run(0.4f);
    EXPECT_NEAR(rig.menu->transform().localScale().x, 1, 1e-5f);
    rig.closeButton->Click();
    // The close takes 0.4 s: at 0.3 s the menu is still active, and one more step hides it.
    rig.Run(0.3f);
    EXPECT_TRUE(rig.menu->activeSelf());
    rig.Run(0.1f);
    EXPECT_FALSE(rig.menu->activeSelf());

    // Reopened while closing: the close is dropped, so the menu stays open.
    rig.openButton->Click();
    rig.Run(0.4f);
    rig.closeButton->Click();
    rig.Run(0.1f);
    rig.openButton->Click();
    // The dropped close had 0.3 s left. Running 0.5 s goes past its end, so a close that was still
    // pending would have hidden the menu by now.
    rig.Run(0.5f);
    EXPECT_TRUE(rig.menu->activeSelf());
    EXPECT_NEAR(rig.menu->transform().localScale().x, 1, 1e-5f);
}

}  // namespace
