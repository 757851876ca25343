/*
 * The objective list of the main quest panel is tested through QuestRig: BuildAll sets up the
 * quests, and the entries are read back by index as text, bar and icon. The tests cover the order
 * of the entries, progress reaching an entry that already exists, and one quest's entries giving
 * way to another's.
 */
#include <gtest/gtest.h>

#include "QuestRig.h"

using namespace isles;
using namespace game_test;

namespace {

using R = ResourceType;

TEST(MainQuestUI, EntriesFollowGoalOrderWithTheirIconsTextsAndBars) {
    QuestRig rig;
    Objective first = Goals({Gather(R::Wood, 1500, 300), Gather(R::Stone, 10)}, {Unlock(UnlockType::Bridge)},
                            {Level(UpgradeType::Axe, 3, 1)}, {Defeat(EnemyType::Golem, 4, 1)});
    Objective second = Goals({Gather(R::Wood, 0)}, {Unlock(UnlockType::smallIsland, true)});
    rig.BuildAll({MakeQuest("Mixed", {first, second})});
    ASSERT_EQ(rig.entries->childCount(), 7);
    // resource, resource, enemy, unlock, upgrade; then the second objective's resource, unlock
    const char* texts[] = {"300/1500", "0/10", "1/4", "0/1", "1/3", "0/0", "1/1"};
    // Each bar is the amount reached divided by the amount needed, so 300 of 1500 gives 0.2. A
    // goal of zero counts as full instead of dividing by zero.
    const float bars[] = {0.2f, 0, 0.25f, 0, 1 / 3.0f, 1, 1};
    const char* icons[] = {"WoodIcon", "TemplateIcon", "TemplateIcon", "BridgeIcon", "TemplateIcon", "WoodIcon",
                           "TemplateIcon"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(rig.EntryText(i), texts[i]) << i;
        EXPECT_FLOAT_EQ(rig.EntryBar(i), bars[i]) << i;
        EXPECT_EQ(rig.EntryIcon(i), icons[i]) << i;
    }
    // Entry 3 is the bridge. Its text and bar change within this call, with no frame in between.
    rig.quests->UnlockStructure(UnlockType::Bridge);
    EXPECT_EQ(rig.EntryText(3), "1/1");
    EXPECT_FLOAT_EQ(rig.EntryBar(3), 1);
}

TEST(MainQuestUI, ARebuildReplacesTheEntriesAtOnce) {
    QuestRig rig;
    rig.BuildAll({MakeQuest("Two", {Goals({Gather(R::Wood, 10), Gather(R::Stone, 10)})}),
                  MakeQuest("Empty", {Goals({})})});
    Quest other = MakeQuest("One", {Goals({Gather(R::Stone, 8, 2)})});
    rig.mainUi->CreateObjectiveUI(other);
    rig.mainUi->UpdateQuestUI(other);  // same frame: the old entries no longer count
    // Counted without a tick, so old entries waiting for the end of the frame would make this 3
    // and leave an old one at index 0.
    ASSERT_EQ(rig.entries->childCount(), 1);
    EXPECT_EQ(rig.EntryText(0), "2/8");
    EXPECT_EQ(rig.mainUi->questDescription->text, "One description");
    // The second quest has no goals, so its list is empty but its description is still shown.
    rig.mainUi->CreateObjectiveUI(rig.quests->mainQuests[1]);
    rig.scene.Tick(0.1f);
    EXPECT_EQ(rig.entries->childCount(), 0);
    EXPECT_EQ(rig.mainUi->questDescription->text, "Empty description");
}

}  // namespace
