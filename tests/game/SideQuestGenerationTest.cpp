/*
 * Checks how side quests are made: their scaled targets and rewards, their texts, how often each
 * kind is drawn, and what happens when there is little to draw from. QuestRig builds as much of
 * the scene and menus as a test asks for, and the quest manager fills its list when the scene
 * ticks, so the resource and enemy pools have to be set before that. The tests then read the
 * active quests or call the manager's drawing and scaling methods directly.
 */
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "QuestRig.h"
#include "platform/util/Log.h"

using namespace isles;
using namespace game_test;

namespace {

// Claims `claims` side quests through the controller, then reads scaled targets and rewards.
TEST(SideQuestGeneration, TargetsAndRewardsFollowTheDifficultyTable) {
    struct Row {
        int claims;
        int reward;
        int gatherLow, gatherHigh;  // scaled 200 and 400
        int small[3];               // scaled 1, 2, 3
        int single;                 // scaled 1 (unlock, upgrade)
    };
    // Each claim adds a fifth of the base value, and the result is rounded to the nearest whole
    // number. After 3 claims the factor is 1.6, so 200 becomes 320, 1 becomes 2 (1.6), 2 becomes 3
    // (3.2) and 3 becomes 5 (4.8). The reward is a base of 2 scaled the same way.
    const Row table[] = {
        {0, 2, 200, 400, {1, 2, 3}, 1},  {1, 2, 240, 480, {1, 2, 4}, 1},  {2, 3, 280, 560, {1, 3, 4}, 1},
        {3, 3, 320, 640, {2, 3, 5}, 2},  {4, 4, 360, 720, {2, 4, 5}, 2},  {5, 4, 400, 800, {2, 4, 6}, 2},
        {6, 4, 440, 880, {2, 4, 7}, 2},  {7, 5, 480, 960, {2, 5, 7}, 2},  {8, 5, 520, 1040, {3, 5, 8}, 3},
        {9, 6, 560, 1120, {3, 6, 8}, 3}, {10, 6, 600, 1200, {3, 6, 9}, 3},
    };
    QuestRig rig;
    rig.BuildAll({}, 1);
    QuestManager& q = *rig.quests;
    // The rows are not independent: each pass ends with one more claim, so they must stay in order
    // from 0 without gaps.
    for (const Row& row : table) {
        SCOPED_TRACE(row.claims);
        EXPECT_EQ(q.ScaleDifficulty(200), row.gatherLow);
        EXPECT_EQ(q.ScaleDifficulty(400), row.gatherHigh);
        for (int base = 1; base <= 3; ++base) EXPECT_EQ(q.ScaleDifficulty(base), row.small[base - 1]) << base;
        EXPECT_EQ(q.ScaleDifficulty(1), row.single);
        EXPECT_EQ(q.GenerateDynamicQuest()->reward, row.reward);
        q.CompleteQuest(q.activeQuests().front());
        // Without this tick the list, which holds a single quest, could be empty when the next
        // pass takes its front.
        rig.scene.Tick(0.1f);  // the replacement arrives
    }
}

// Copies the quests themselves and not the shared pointers, so the result stays valid and
// unchanged after the rig that made it is gone.
std::vector<SideQuest> Snapshot(const QuestManager& q) {
    std::vector<SideQuest> out;
    for (auto& s : q.activeQuests()) out.push_back(*s);
    return out;
}

TEST(SideQuestGeneration, AFixedSeedGivesAFixedListWithWellFormedTexts) {
    auto make = [](uint64_t seed) {
        QuestRig rig(seed);
        rig.BuildHud();
        rig.BuildMainPanel();
        QuestManager& q = rig.AddQuests({}, 12);
        // The pools are filled after AddQuests but before the first tick, which draws the quests.
        // Any later and the gather and defeat quests would have no kind.
        q._availableResources = {ResourceType::Wood, ResourceType::Stone};
        q._availableEnemies = {EnemyType::Skeleton};
        rig.scene.Tick(0.1f);
        return Snapshot(q);
    };
    std::vector<SideQuest> a = make(3), b = make(3);
    ASSERT_EQ(a.size(), 12u);
    const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    for (size_t i = 0; i < a.size(); ++i) {
        const SideQuest& s = a[i];
        EXPECT_EQ(s.id, b[i].id);
        EXPECT_EQ(s.title, b[i].title);
        EXPECT_EQ(s.targetAmount, b[i].targetAmount);
        EXPECT_TRUE(std::regex_match(s.id, guid)) << s.id;
        // No quest has been claimed yet, so rewards and targets are still at their unscaled base
        // values.
        EXPECT_EQ(s.reward, 2);
        EXPECT_EQ(s.currentProgress, 0);
        std::string n = std::to_string(s.targetAmount);
        switch (s.objectiveType) {
            case ObjectiveType::Gather:
                ASSERT_TRUE(s.resourceType);
                EXPECT_EQ(s.title, "Gather " + EnumToString(*s.resourceType));
                EXPECT_EQ(s.description, "Gather " + n + " units of " + EnumToString(*s.resourceType) + ".");
                EXPECT_TRUE(s.targetAmount >= 200 && s.targetAmount <= 400 && s.targetAmount % 10 == 0);
                break;
            case ObjectiveType::Defeat:
                EXPECT_EQ(s.title, "Defeat Skeleton");
                EXPECT_EQ(s.description, "Eliminate " + n + " Skeleton(s).");
                EXPECT_TRUE(s.targetAmount >= 1 && s.targetAmount <= 3);
                break;
            case ObjectiveType::Unlock:
                ASSERT_TRUE(s.unlockType);
                EXPECT_TRUE(*s.unlockType == UnlockType::Bridge || *s.unlockType == UnlockType::smallIsland);
                EXPECT_EQ(s.description, "Unlock 1 " + EnumToString(*s.unlockType) + "(s) for expansion.");
                break;
            case ObjectiveType::Upgrade:
                ASSERT_TRUE(s.upgradeType);
                EXPECT_EQ(s.description, "Upgrade " + EnumToString(*s.upgradeType) + " 1 time(s)");
                break;
            case ObjectiveType::Complete:
                EXPECT_EQ(s.title, "Complete Quests");
                EXPECT_EQ(s.description, "Complete " + n + " quest(s)");
                break;
        }
        // The double negation turns each optional into 0 or 1, so the sum counts the kinds that
        // are set. A quest names exactly one, except for Complete, which counts other quests and
        // names none.
        int kinds = !!s.resourceType + !!s.enemyType + !!s.unlockType + !!s.upgradeType;
        EXPECT_EQ(kinds, s.objectiveType == ObjectiveType::Complete ? 0 : 1);
    }
    EXPECT_NE(a[0].id, make(4)[0].id);
}

TEST(SideQuestGeneration, KindsAreDrawnWithTheirWeights) {
    QuestRig rig;
    rig.BuildAll({}, 0);
    std::map<ObjectiveType, int> seen;
    const int n = 6000;
    for (int i = 0; i < n; ++i) ++seen[rig.quests->GetWeightedObjectiveType()];
    const std::pair<ObjectiveType, double> expected[] = {
        {ObjectiveType::Gather, 5 / 15.0}, {ObjectiveType::Defeat, 4 / 15.0}, {ObjectiveType::Unlock, 3 / 15.0},
        {ObjectiveType::Complete, 2 / 15.0}, {ObjectiveType::Upgrade, 1 / 15.0}};
    // The weights 5, 4, 3, 2 and 1 add up to 15. Over 6000 draws the largest share, a third, has a
    // standard deviation of about 0.006, so 0.02 leaves more than three of them as margin.
    for (auto [kind, share] : expected) EXPECT_NEAR(seen[kind] / double(n), share, 0.02) << EnumName(kind);
}

// With empty pools only nine titles exist; repeats are accepted after ten draws and such quests
// take no progress.
TEST(SideQuestGeneration, EmptyPoolsGiveKindlessQuestsAndRepeatedTitlesAreAcceptedInTheEnd) {
    QuestRig rig;
    // Thirty quests are far more than the nine possible titles, so repeats are certain. The draw
    // must give up looking for a new title or it would never end.
    rig.BuildAll({}, 30);
    QuestManager& q = *rig.quests;
    ASSERT_EQ(q.activeQuests().size(), 30u);
    std::set<std::string> titles;
    for (auto& s : q.activeQuests()) {
        titles.insert(s->title);
        if (s->objectiveType == ObjectiveType::Gather) {
            EXPECT_EQ(s->title, "Gather ");
            EXPECT_FALSE(s->resourceType);
            EXPECT_EQ(s->description, "Gather " + std::to_string(s->targetAmount) + " units of .");
        }
    }
    EXPECT_LE(titles.size(), 9u);
    EXPECT_EQ(q.generatedQuests(), titles);
    for (ResourceType r : {ResourceType::Wood, ResourceType::Stone})
        q.UpdateQuestProgress(ObjectiveType::Gather, r, {}, {}, {}, 5);
    for (auto& s : q.activeQuests()) EXPECT_EQ(s->currentProgress, 0);

    // Claiming one of two quests that share a title frees the title although the other keeps it.
    std::shared_ptr<SideQuest> first;
    for (auto& s : q.activeQuests()) {
        if (s->title != "Complete Quests") continue;
        if (first) break;
        first = s;
    }
    ASSERT_TRUE(first);
    q.CompleteQuest(first);
    // The titles are kept as a set, with one entry however many quests share a title, so a single
    // claim removes it.
    EXPECT_FALSE(q.generatedQuests().contains("Complete Quests"));
}

TEST(SideQuestGeneration, EachQuestGetsAPanelWhenTheMenuExists) {
    LogCapture log;
    QuestRig rig;
    rig.BuildHud();
    rig.BuildMainPanel();
    // The menu has to be there before the tick that draws the quests, since that is when the
    // panels are added.
    rig.BuildSideMenu();
    rig.AddQuests({}, 3);
    rig.scene.Tick(0.1f);
    EXPECT_EQ(log.Count("Quest UI updated with new quest."), 3);
    EXPECT_EQ(rig.list->childCount(), 3);
    // The handlers are attached once for the whole menu and not once per quest, or three quests
    // would give three of them and each update would be handled three times.
    EXPECT_EQ(rig.quests->OnQuestProgressUpdated.HandlerCount(), 1u);
    EXPECT_EQ(rig.quests->OnQuestCompleted.HandlerCount(), 1u);
}

}  // namespace
