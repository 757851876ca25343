/*
 * Checks QuestManager with its two kinds of quest. Main quests run one at a time: reported
 * progress fills the goals, a met quest pays its diamonds, and after 1.5 s the next one becomes
 * current and is shown on the panel. Side quests are active together: UpdateQuestProgress picks
 * the matching ones and raises an event, and CompleteQuest swaps a finished one for a new one.
 * Most tests set everything up through QuestRig::BuildAll, while the start-up test that depends on
 * creation order builds the parts one by one.
 */
#include <gtest/gtest.h>

#include "Player.h"
#include "QuestRig.h"
#include "platform/util/Log.h"

using namespace isles;
using namespace game_test;

namespace {

using R = ResourceType;

// Three quests: 100 wood; the bridge; player level 3.
std::vector<Quest> ThreeQuests() {
    // Goals takes the resource, unlock and upgrade goals in that order, so each quest here
    // exercises a different one of the three lists.
    return {MakeQuest("Wood", {Goals({Gather(R::Wood, 100)})}),
            MakeQuest("Bridge", {Goals({}, {Unlock(UnlockType::Bridge)})}),
            MakeQuest("Level", {Goals({}, {}, {Level(UpgradeType::Player, 3)})})};
}

TEST(QuestManagerMain, GatheringPaysTwoDiamondsAndTheNextQuestFollowsAfterOneAndAHalfSeconds) {
    QuestRig rig;
    rig.BuildAll(ThreeQuests());
    QuestManager& q = *rig.quests;
    // The current quest is an element of mainQuests itself and not a copy, so addresses can be
    // compared.
    ASSERT_EQ(q.currentQuest(), &q.mainQuests[0]);
    EXPECT_EQ(rig.mainUi->questDescription->text, "Wood description");
    EXPECT_EQ(rig.EntryText(0), "0/100");

    q.AddResource(R::Stone, 50);  // another resource: nothing moves
    q.AddResource(R::Wood, 60);
    EXPECT_EQ(rig.EntryText(0), "60/100");
    EXPECT_FALSE(q.completed());
    q.AddResource(R::Wood, 60);  // more than needed: filled exactly, nothing carried over
    EXPECT_EQ(q.mainQuests[0].objectives[0].resourceGoals[0].currentAmount, 100);
    EXPECT_TRUE(q.completed());
    EXPECT_FLOAT_EQ(rig.mainPay->reward, 2);
    EXPECT_TRUE(rig.mainPile->activeSelf());
    q.AddResource(R::Wood, 10);  // paid already: not paid again

    // Stops 0.1 s before the end of the wait; the next step completes the 1.5 s.
    rig.Run(1.4f);
    EXPECT_EQ(q.currentMainQuestIndex(), 0);
    rig.Run(0.1f);
    EXPECT_EQ(q.currentMainQuestIndex(), 1);
    EXPECT_EQ(rig.mainUi->questDescription->text, "Bridge description");
    EXPECT_EQ(rig.EntryText(0), "0/1");
    rig.Run(1.0f);
    // The balance holds a single reward of 2, so the wood reported after completion did not pay a
    // second time.
    EXPECT_NEAR(rig.diamonds->Diamonds(), 2, 1e-5f);
}

TEST(QuestManagerMain, AfterTheLastQuestTheListIsDoneAndCurrentQuestOperationsDoNothing) {
    LogCapture log;
    QuestRig rig;
    rig.BuildAll({MakeQuest("Only", {Goals({Gather(R::Wood, 10)})})});
    QuestManager& q = *rig.quests;
    q.AddResource(R::Wood, 10);
    rig.Run(1.5f);
    EXPECT_TRUE(log.Contains("All main quests completed!"));
    EXPECT_EQ(q.currentQuest(), nullptr);
    // Past the end of a list of one, which is how a finished list is represented; currentQuest
    // gives null to match.
    EXPECT_EQ(q.currentMainQuestIndex(), 1);
    EXPECT_EQ(rig.mainUi->questDescription->text, "Only description");  // the panel keeps the last quest
    // Lets the payment of the last quest arrive first, so that the balance read next is settled
    // and any later change would come from the calls below.
    rig.Run(2.0f);
    float paid = rig.diamonds->Diamonds();
    q.Upgrade(UpgradeType::Axe, 1);
    q.UnlockSpecialStructure(UnlockType::plankForge);
    rig.Run(2.0f);
    EXPECT_EQ(rig.diamonds->Diamonds(), paid);
    EXPECT_EQ(log.Count("All main quests completed!"), 1);
}

TEST(QuestManagerMain, CurrentQuestOperationsMarkOnlyTheCurrentQuestAndSpecialOnesMarkEvery) {
    QuestRig rig;
    // Both quests ask for wood and for the bridge, so a report that reaches beyond the current
    // quest can be seen in the second one.
    rig.BuildAll({MakeQuest("Wood", {Goals({Gather(R::Wood, 100)}, {Unlock(UnlockType::Bridge)})}),
                  MakeQuest("Later", {Goals({Gather(R::Wood, 5)}, {Unlock(UnlockType::Bridge), Unlock(UnlockType::plankForge)})})});
    QuestManager& q = *rig.quests;
    // Marks the bridge in the first quest alone. The two special calls below also reach the second
    // quest, though it is not current yet.
    q.UnlockStructure(UnlockType::Bridge);
    q.UnlockSpecialStructure(UnlockType::plankForge);
    q.AddSpecialResource(R::Wood, 5);
    const Objective& later = q.mainQuests[1].objectives[0];
    EXPECT_FALSE(later.unlockGoals[0].isUnlocked);
    EXPECT_TRUE(later.unlockGoals[1].isUnlocked);
    EXPECT_EQ(later.resourceGoals[0].currentAmount, 5);
    EXPECT_EQ(rig.EntryText(0), "5/100");
    // Entries follow the goals of the objective, resources before unlocks, so the bridge is the
    // second one.
    EXPECT_EQ(rig.EntryText(1), "1/1");
}

TEST(QuestManagerMain, AQuestMetBeforehandIsPaidAsSoonAsItBecomesCurrent) {
    QuestRig rig;
    rig.BuildAll({MakeQuest("First", {Goals({Gather(R::Wood, 10)})}),
                  MakeQuest("Forge", {Goals({}, {Unlock(UnlockType::plankForge)})}),
                  MakeQuest("Third", {Goals({Gather(R::Stone, 10)})})});
    QuestManager& q = *rig.quests;
    // The forge is reported while the first quest is current, and the goal of the second quest
    // keeps that mark.
    q.UnlockSpecialStructure(UnlockType::plankForge);
    q.AddResource(R::Wood, 10);
    // Exactly the wait after the first quest. The second becomes current and is completed in the
    // same step, with no further report needed.
    rig.Run(1.5f);
    EXPECT_EQ(q.currentMainQuestIndex(), 1);
    EXPECT_TRUE(q.completed());
    rig.Run(1.5f);
    EXPECT_EQ(q.currentMainQuestIndex(), 2);
    rig.Run(2.0f);
    // Two quests paid at 2 diamonds each.
    EXPECT_NEAR(rig.diamonds->Diamonds(), 4, 1e-5f);
}

TEST(QuestManagerMain, SeveralGoalsOfOneResourceEachTakeTheWholeAmount) {
    QuestRig rig;
    rig.BuildAll({MakeQuest("Two", {Goals({Gather(R::Wood, 30), Gather(R::Wood, 10)}), Goals({Gather(R::Wood, 50)})})});
    // The 20 is not shared out. Each goal receives all of it, and the goal of 10 stops at its own
    // target while the others show 20.
    rig.quests->AddResource(R::Wood, 20);
    EXPECT_EQ(rig.EntryText(0), "20/30");
    EXPECT_EQ(rig.EntryText(1), "10/10");
    // Entries continue across objectives, so the goal of the second objective is the third entry.
    EXPECT_EQ(rig.EntryText(2), "20/50");
}

TEST(QuestManagerMain, OnlyTheLaterOfTwoQuestsWithOneNameTakesEveryQuestProgress) {
    QuestRig rig;
    rig.BuildAll({MakeQuest("Same", {Goals({Gather(R::Wood, 10)})}), MakeQuest("Same", {Goals({Gather(R::Wood, 10)})})});
    QuestManager& q = *rig.quests;
    // Progress is stored by quest name, so two quests with the same name share one entry and the
    // later one holds it.
    ASSERT_EQ(q.questProgress().size(), 1u);
    // Goes through the entries stored by name, which is why the first quest gets nothing.
    q.AddSpecialResource(R::Wood, 3);
    EXPECT_EQ(q.mainQuests[0].objectives[0].resourceGoals[0].currentAmount, 0);
    EXPECT_EQ(q.mainQuests[1].objectives[0].resourceGoals[0].currentAmount, 3);
    q.AddResource(R::Wood, 4);  // the current quest is still the first
    EXPECT_EQ(q.mainQuests[0].objectives[0].resourceGoals[0].currentAmount, 4);
}

// mainQuests is a designer list: when it grows after set-up, its quests move to new storage and
// the progress must follow them there.
TEST(QuestManagerMain, ProgressReachesTheQuestsAfterTheListGrows) {
    QuestRig rig;
    rig.BuildAll({MakeQuest("Wood", {Goals({Gather(R::Wood, 100)})}),
                  MakeQuest("Stone", {Goals({Gather(R::Stone, 10)})})});
    QuestManager& q = *rig.quests;
    // Asking for more than the present capacity forces a reallocation, so any pointer into the old
    // list stops being valid here and not just by chance at push_back.
    q.mainQuests.reserve(q.mainQuests.capacity() + 16);
    q.mainQuests.push_back(MakeQuest("Later", {Goals({Gather(R::Wood, 5)})}));
    q.AddResource(R::Wood, 60);
    q.AddSpecialResource(R::Stone, 4);
    // The current quest must be looked up in the new storage; an address kept from set-up would
    // differ.
    EXPECT_EQ(q.currentQuest(), &q.mainQuests[0]);
    EXPECT_EQ(q.mainQuests[0].objectives[0].resourceGoals[0].currentAmount, 60);
    EXPECT_EQ(q.mainQuests[1].objectives[0].resourceGoals[0].currentAmount, 4);
    EXPECT_EQ(q.mainQuests[2].objectives[0].resourceGoals[0].currentAmount, 0) << "not stored by name at set-up";
    EXPECT_EQ(rig.EntryText(0), "60/100");
}

TEST(QuestManagerMain, AnEmptyListNeverHasACurrentQuestAndPaysNothing) {
    QuestRig rig;
    // With no quests there is nothing current from the start, and the reports below must cope with
    // that.
    rig.BuildAll({});
    rig.quests->AddResource(R::Wood, 10);
    rig.quests->Upgrade(UpgradeType::Axe, 1);
    rig.Run(3.0f);
    EXPECT_EQ(rig.quests->currentQuest(), nullptr);
    EXPECT_EQ(rig.diamonds->Diamonds(), 0);
    EXPECT_EQ(rig.entries->childCount(), 0);
}

// The controller made before the panel starts first; a first quest already met is paid anyway.
TEST(QuestManagerStartUp, AFirstQuestMetAtStartIsPaidDuringSetUp) {
    QuestRig rig;
    rig.BuildHud();
    // The first quest has no objectives at all, which counts as met without any report.
    rig.AddQuests({MakeQuest("Done", {}), MakeQuest("Next", {Goals({Gather(R::Wood, 1)})})});
    rig.BuildMainPanel();
    // A single frame carries out the whole set-up, including the completion of the first quest.
    rig.scene.Tick(0.1f);
    EXPECT_TRUE(rig.quests->completed());
    // Covers the 1.5 s wait and leaves another second for the diamonds to arrive.
    rig.Run(2.5f);
    EXPECT_NEAR(rig.diamonds->Diamonds(), 2, 1e-5f);
    EXPECT_EQ(rig.quests->currentMainQuestIndex(), 1);
}

TEST(QuestManagerStartUp, PlayerLevelsAreAddedToUpgradeGoalsAfterThePanelIsBuilt) {
    QuestRig rig;
    // Made before the quests, so its levels are there to be read when the controller starts.
    Player& player = rig.scene.CreateObject("Player").AddComponent<Player>();
    player.playerData.playerLevel = 1;
    player.playerData.axeLevel = 2;
    rig.BuildAll({MakeQuest("Levels", {Goals({}, {}, {Level(UpgradeType::Player, 3), Level(UpgradeType::Axe, 5, 1)})}),
                  MakeQuest("Later", {Goals({}, {}, {Level(UpgradeType::Player, 3)})})});
    QuestManager& q = *rig.quests;
    // The goal was stored with level 1 and the axe is at level 2, so it becomes 1 + 2 = 3. Setting
    // the level would have given 2.
    EXPECT_EQ(q.mainQuests[0].objectives[0].upgradeGoals[1].currentLevel, 3);  // added, not set
    // Quests that are not current yet get the player's levels too: 0 + 1.
    EXPECT_EQ(q.mainQuests[1].objectives[0].upgradeGoals[0].currentLevel, 1);
    EXPECT_EQ(rig.EntryText(0), "0/3");  // shown as stored until the next report
    q.Upgrade(UpgradeType::Player, 1);
    // 0 stored, 1 from the player and 1 reported now. The report refreshes the axe entry as well,
    // though it concerns the player level.
    EXPECT_EQ(rig.EntryText(0), "2/3");
    EXPECT_EQ(rig.EntryText(1), "3/5");
}

TEST(QuestManagerStartUp, ASecondControllerRemovesItsOwnObject) {
    QuestRig rig;
    rig.BuildAll({});
    QuestManager* first = rig.quests;
    GameObject& second = rig.scene.CreateObject("Second");
    second.AddComponent<QuestManager>();
    // The second controller finds the first in place and removes its whole object within this
    // frame, while Instance keeps giving the first.
    rig.scene.Tick(0.1f);
    EXPECT_EQ(QuestManager::Instance(rig.scene), first);
    EXPECT_EQ(rig.scene.FindByName("Second"), nullptr);
}

// Records the address of each quest it is told about, so a test can check identity and order and
// not just equal contents. The list is borrowed and must be set before an event is raised.
class Listener : public Component {
    ISLES_COMPONENT(Listener)
public:
    std::vector<SideQuest*>* out = nullptr;
    void Seen(std::shared_ptr<SideQuest> s) { out->push_back(s.get()); }
};

// Generated quests rewritten into a fixed set: wood, stone, nothing held, skeleton, complete, and
// a completed wood quest.
std::vector<std::shared_ptr<SideQuest>> FixedSideQuests(QuestManager& q) {
    // Needs at least six active quests. The quests are overwritten in place through the manager's
    // own pointers, so the manager sees the new contents, while the list is returned as a copy.
    // Indices and quests therefore stay valid for a test after the manager drops one from its
    // active list.
    const auto& side = q.activeQuests();
    for (auto& s : side) *s = SideQuest{};
    side[0]->resourceType = R::Wood;
    side[1]->resourceType = R::Stone;
    side[3]->objectiveType = ObjectiveType::Defeat;
    side[3]->enemyType = EnemyType::Skeleton;
    side[4]->objectiveType = ObjectiveType::Complete;
    side[5]->resourceType = R::Wood;
    side[5]->isCompleted = true;
    return side;
}

TEST(QuestManagerSide, ProgressReachesQuestsOfTheKindWhoseKindFieldsMatch) {
    struct Case {
        const char* what;
        ObjectiveType kind;
        OptionalResourceType resource;
        OptionalEnemyType enemy;
        int amount;
        std::vector<int> progress;  // of the six quests above
    };
    // A field left empty in the report matches any quest of that kind, and a field that is given
    // must be equal. So a wood report passes over the quest holding no resource, and a gather
    // report naming an enemy reaches nobody. The completed quest at the end gets nothing even from
    // a matching report. A negative amount is subtracted with no floor at zero.
    const Case cases[] = {
        {"wood", ObjectiveType::Gather, R::Wood, {}, 3, {3, 0, 0, 0, 0, 0}},
        {"any gather", ObjectiveType::Gather, {}, {}, 3, {3, 3, 3, 0, 0, 0}},
        {"skeleton", ObjectiveType::Defeat, {}, EnemyType::Skeleton, 1, {0, 0, 0, 1, 0, 0}},
        {"gather asking for an enemy", ObjectiveType::Gather, {}, EnemyType::Skeleton, 3, {0, 0, 0, 0, 0, 0}},
        {"another enemy", ObjectiveType::Defeat, {}, EnemyType::Golem, 1, {0, 0, 0, 0, 0, 0}},
        {"negative", ObjectiveType::Gather, R::Stone, {}, -2, {0, -2, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        QuestRig rig;
        rig.BuildAll({}, 6);
        auto side = FixedSideQuests(*rig.quests);
        std::vector<SideQuest*> raised;
        Listener& l = rig.scene.CreateObject("Listener").AddComponent<Listener>();
        l.out = &raised;
        rig.quests->OnQuestProgressUpdated.Add(l, &Listener::Seen);
        // The two other optional filters stay empty, so they rule nothing out.
        rig.quests->UpdateQuestProgress(c.kind, c.resource, c.enemy, std::nullopt, std::nullopt, c.amount);
        std::vector<int> got;
        std::vector<SideQuest*> expectedRaised;
        for (auto& s : side) {
            got.push_back(s->currentProgress);
            // The event is expected once for each quest that moved, in the order of the active
            // list, and not at all for the rest.
            if (s->currentProgress != 0) expectedRaised.push_back(s.get());
        }
        EXPECT_EQ(got, c.progress) << c.what;
        EXPECT_EQ(raised, expectedRaised) << c.what;
    }
}

TEST(QuestManagerSide, ProgressIsNotClampedAtTheTarget) {
    QuestRig rig;
    rig.BuildAll({}, 6);
    auto side = FixedSideQuests(*rig.quests);
    // The counter is a plain sum: three reports of 4 give 12.
    for (int i = 0; i < 3; ++i) rig.quests->UpdateQuestProgress(ObjectiveType::Gather, R::Wood, {}, {}, {}, 4);
    EXPECT_EQ(side[0]->currentProgress, 12);
}

TEST(QuestManagerSide, CompletingAQuestCountsForCompleteQuestsAndReplacesItAfterATenthOfASecond) {
    LogCapture log;
    QuestRig rig;
    rig.BuildAll({}, 6);
    QuestManager& q = *rig.quests;
    auto side = FixedSideQuests(q);
    side[1]->isCompleted = false;
    side[1]->title = "Gather Stone";
    side[1]->id = "stone-id";
    // All of the bookkeeping happens during this call: the quest is marked, its id is kept, its
    // title is released and it leaves the active list. Only the replacement waits.
    q.CompleteQuest(side[1]);
    EXPECT_TRUE(side[1]->isCompleted);
    EXPECT_TRUE(q.completedQuestIDs().contains("stone-id"));
    EXPECT_FALSE(q.generatedQuests().contains("Gather Stone"));
    EXPECT_EQ(side[4]->currentProgress, 1);  // the Complete quest
    EXPECT_EQ(side[0]->currentProgress, 0);
    EXPECT_EQ(q.activeQuests().size(), 5u);
    // One completion has raised the difficulty to 0.2; the refused second call below must leave it
    // there.
    EXPECT_FLOAT_EQ(q.difficultyLevel(), 0.2f);
    // Half of the 0.1 s delay, so the list is still one short. The next frame completes it.
    rig.scene.Tick(0.05f);
    EXPECT_EQ(q.activeQuests().size(), 5u);
    rig.scene.Tick(0.05f);
    ASSERT_EQ(q.activeQuests().size(), 6u);
    EXPECT_NE(q.activeQuests().back(), side[1]);

    // The quest has left the active list, but the copy held in side keeps it alive and so it can
    // be passed again.
    q.CompleteQuest(side[1]);  // twice: refused, nothing counts again
    EXPECT_EQ(side[4]->currentProgress, 1);
    EXPECT_FLOAT_EQ(q.difficultyLevel(), 0.2f);
    EXPECT_TRUE(log.ContainsSubstring("is already completed"));
}

TEST(QuestManagerSide, PoolsSkipExemptedAndKnownKindsAndOnlyGrow) {
    LogCapture log;
    QuestRig rig;
    rig.BuildAll({}, 0);
    QuestManager& q = *rig.quests;
    // The pool is set by hand, so stone counts as known for the calls that follow.
    q._availableResources = {R::Stone};
    // Of the four, only wood gets in, and once: planks are on the exemption list, stone is in the
    // pool already and the second wood repeats the first.
    q.AddNewResources({R::Wood, R::Planks, R::Stone, R::Wood}, &q.exempted);
    // Applies the exemption although no list is passed: iron is left out and ice crystals are
    // added.
    q.AddResources({R::Iron, R::IceCrystals});
    q.AddNewResources({R::Gold});  // no exemption list given
    // New kinds go to the end in the order they were accepted, and what was there before stays.
    EXPECT_EQ(q._availableResources, (std::vector<ResourceType>{R::Stone, R::Wood, R::IceCrystals, R::Gold}));
    EXPECT_TRUE(log.Contains("Resource Planks is exempted from being added."));
    EXPECT_TRUE(log.Contains("Resource Iron is exempted from being added."));
    // A repeat within the same call is dropped as well, so golem appears once.
    q.AddNewEnemies({EnemyType::Golem, EnemyType::Skeleton, EnemyType::Golem});
    EXPECT_EQ(q._availableEnemies, (std::vector<EnemyType>{EnemyType::Golem, EnemyType::Skeleton}));
}

}  // namespace
