/*
 * Pins down the names, counts and numeric values of the game's enumerations, and the way names
 * turn into texts and back into values. Adding, moving or renaming an entry can break these
 * checks, as the values depend on the order.
 */
#include <gtest/gtest.h>

#include "DependencyClasses.h"
#include "platform/util/NumberFormat.h"

using isles::EnumCount;
using isles::EnumFromName;
using isles::EnumName;

// The names print into texts and object names, so their spelling and order are part of the game.
TEST(DependencyClasses, EnumerationNamesAreSpelledAndOrderedAsTheGameShowsThem) {
    EXPECT_EQ(EnumCount<ResourceType>(), 20);
    EXPECT_EQ(EnumCount<UnlockType>(), 23);
    EXPECT_EQ(EnumCount<EnemyType>(), 9);
    EXPECT_EQ(EnumName(ResourceType::IceCrystals), "IceCrystals");
    // Checking a late entry guards the ones before it: an insertion ahead of it would shift its
    // number.
    EXPECT_EQ(static_cast<int>(ResourceType::BlueGemKey), 18);
    EXPECT_EQ(EnumName(UnlockType::smallIsland), "smallIsland");
    EXPECT_EQ(static_cast<int>(UnlockType::redGemDungeon), 22);
    EXPECT_EQ(EnumName(EnemyType::IceGiant), "IceGiant");
    EXPECT_EQ(EnumName(EnemyAttackType::FistsAndRanged), "FistsAndRanged");
    EXPECT_EQ(EnumName(ImageAssignmentMode::FirstInChildren), "FirstInChildren");
    EXPECT_EQ(isles::Format("{0} UI", EnumName(ResourceType::BlueGemKey)), "BlueGemKey UI");
    EXPECT_EQ(isles::Format("Level {0} {1} Needed", 2, EnumName(ToolType::Pickaxe)), "Level 2 Pickaxe Needed");
}

TEST(DependencyClasses, NamesReadBackCaseSensitively) {
    // A name that matches no entry exactly gives nullopt; SmallIsland fails because the entry is
    // spelled smallIsland.
    EXPECT_EQ(EnumFromName<ResourceType>("Copper"), ResourceType::Copper);
    EXPECT_EQ(EnumFromName<ResourceType>("iron"), std::nullopt);
    EXPECT_EQ(EnumFromName<UnlockType>("SmallIsland"), std::nullopt);
    EXPECT_EQ(EnumFromName<ObjectiveType>("Upgrade"), ObjectiveType::Upgrade);
}
