/*
 * Checks how enumeration names become readable words, alone and inside generated texts. Names
 * split at their capitals, and only the first word keeps a capital letter.
 */
#include <gtest/gtest.h>

#include "DisplayNames.h"

namespace {

TEST(DisplayNames, EveryKindReadsAsWordsAndGeneratedTextsShowThem) {
    EXPECT_EQ(DisplayNames::Of(UnlockType::smallIsland), "Small island");
    EXPECT_EQ(DisplayNames::Of(ResourceType::BlueGemKey), "Blue gem key");
    EXPECT_EQ(DisplayNames::Of(ResourceType::Wood), "Wood");
    EXPECT_EQ(DisplayNames::Of(UnlockType::axeUpgradeHub), "Axe upgrade hub");
    EXPECT_EQ(DisplayNames::Of(EnemyType::IceGiant), "Ice giant");
    EXPECT_EQ(DisplayNames::Of(UpgradeType::Pickaxe), "Pickaxe");

    // A bracket or full stop ends a name, so smallIsland(s) is changed, while a letter right after
    // it makes another word and leaves smallIslands alone. Text without a name comes back
    // unchanged.
    const std::pair<const char*, const char*> texts[] = {
        {"Unlock smallIsland", "Unlock Small island"},
        {"Unlock 1 smallIsland(s) for expansion.", "Unlock 1 Small island(s) for expansion."},
        {"Gather 280 units of CopperOre.", "Gather 280 units of Copper ore."},
        {"Defeat 3 ChestMonster(s)", "Defeat 3 Chest monster(s)"},
        {"Chop some trees", "Chop some trees"},
        {"smallIslands stay", "smallIslands stay"},  // only whole names are replaced
        {"", ""},
    };
    for (const auto& [text, shown] : texts) EXPECT_EQ(DisplayNames::Readable(text), shown) << text;
}

}  // namespace
