/*
 * Checks the plain quest records without building a scene. The first test puts quests made with
 * the builders from QuestRig.h through isCompleted, from empty lists to goals exactly on target.
 * The second fixes the argument order of QuestTemplate and the empty state of a new SideQuest.
 */
#include <gtest/gtest.h>

#include "QuestRig.h"

using namespace game_test;

namespace {

using R = ResourceType;

TEST(QuestRecords, AQuestIsCompletedWhenEveryGoalOfEveryObjectiveIsMet) {
    struct Case {
        const char* what;
        Quest quest;
        bool completed;
    };
    // The wood goal is met at 5 of 5 and the bridge is still locked. With the label set to Gather,
    // this quest would count as completed if the label decided which goal lists are looked at.
    Objective gatherWithBridge = Goals({Gather(R::Wood, 5, 5)}, {Unlock(UnlockType::Bridge)});
    gatherWithBridge.objectiveType = ObjectiveType::Gather;
    const Case cases[] = {
        {"no objectives", MakeQuest("q", {}), true},
        {"objectives without goals", MakeQuest("q", {Goals({}), Goals({})}), true},
        {"targets of zero and below", MakeQuest("q", {Goals({Gather(R::Wood, 0), Gather(R::Stone, -3)}, {},
                                                        {Level(UpgradeType::Axe, 0)}, {Defeat(EnemyType::Golem, 0)})}),
         true},
        {"a gather label with an open unlock goal", MakeQuest("q", {gatherWithBridge}), false},
        {"resource one short", MakeQuest("q", {Goals({Gather(R::Wood, 5, 4)})}), false},
        {"enemy one short", MakeQuest("q", {Goals({}, {}, {}, {Defeat(EnemyType::Golem, 2, 1)})}), false},
        {"level one short", MakeQuest("q", {Goals({}, {}, {Level(UpgradeType::Axe, 3, 2)})}), false},
        {"second objective open", MakeQuest("q", {Goals({}), Goals({}, {Unlock(UnlockType::smallIsland)})}), false},
        {"all met", MakeQuest("q", {Goals({Gather(R::Wood, 5, 9)}, {Unlock(UnlockType::Bridge, true)},
                                          {Level(UpgradeType::Axe, 3, 3)}, {Defeat(EnemyType::Golem, 2, 2)})}),
         true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.quest.isCompleted(), c.completed) << c.what;
}

TEST(QuestRecords, TheTemplateStoresItsArgumentsInTheirFields) {
    // The nullopt holds the resource slot so that Golem lands in the enemy slot after it. The
    // unlock and upgrade arguments are left out and have to stay empty.
    QuestTemplate t("Defeat Golem", "Eliminate {amount} Golem(s).", ObjectiveType::Defeat, 3, 1, std::nullopt,
                    EnemyType::Golem);
    EXPECT_EQ(t.title, "Defeat Golem");
    EXPECT_EQ(t.description, "Eliminate {amount} Golem(s).");
    EXPECT_EQ(t.objectiveType, ObjectiveType::Defeat);
    EXPECT_EQ(t.baseAmount, 3);
    EXPECT_EQ(t.reward, 1);
    EXPECT_FALSE(t.resourceType);
    EXPECT_EQ(t.enemyType, EnemyType::Golem);
    // Either optional holding a value makes the whole condition true, so one check covers both.
    EXPECT_FALSE(t.unlockType || t.upgradeType);
    SideQuest fresh;
    EXPECT_FALSE(fresh.resourceType || fresh.enemyType || fresh.unlockType || fresh.upgradeType);
    EXPECT_EQ(fresh.currentProgress, 0);
}

}  // namespace
