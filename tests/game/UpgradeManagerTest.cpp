/*
 * Runs an upgrade hub in a scene with a player, an inventory and an icon registry, and checks its
 * preview lines, the panel that opens by distance, the requirement rows, and what an upgrade
 * changes in the player, the hub and the quests. Tests run the rig briefly before they stock the
 * inventory, so that it has started. They upgrade either by clicking the button of the open panel
 * or by calling ApplyUpgrade() directly. Each upgrade draws new, dearer requirements, so repeated
 * upgrades need far more than the first price.
 */
#include <gtest/gtest.h>

#include <set>

#include "IconRegistryRig.h"
#include "PlayerManager.h"
#include "PlayerRig.h"
#include "QuestManager.h"
#include "ResourceSystem.h"
#include "ResourceUIManager.h"
#include "UpgradeManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/TextLabel.h"
#include "platform/util/Log.h"

using namespace isles;
using game_test::PlayerRig;

namespace {

const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};

// The avatar rig plus an inventory, a registry with icons for Wood and Stone, and one hub at the
// origin whose panel holds four preview labels, a button and two requirement rows
// (Wood 100, Stone 50). The player stands 10 units away until a test moves it.
struct HubRig : PlayerRig {
    // Pass false for registry to get a scene without icons and number texts, where the hub must
    // still work out its button. The inventory and the hub are built after the registry.
    explicit HubRig(UpgradeType type = UpgradeType::Axe, bool registry = true) {
        playerGo->AddComponent<PlayerManager>().player = playerGo;
        playerGo->transform().SetPosition({10, 0, 0});
        if (registry) BuildRegistry();
        inventory = &scene.CreateObject("Inventory").AddComponent<ResourceSystem>();
        BuildHub(type);
    }

    // The hub stands at the origin, so x is also the distance to it.
    void PlaceAt(float x) { playerGo->transform().SetPosition({x, 0, 0}); }
    // Enough of every kind for any number of the tests' upgrades (after the inventory's Start).
    void Stock() {
        // The cast relies on the kinds being numbered from 0 without gaps. A million of each
        // outlasts the five upgrades of the range test, where every amount stays below 5380.
        for (int i = 0; i < EnumCount<ResourceType>(); ++i)
            inventory->AdjustResources(static_cast<ResourceType>(i), 1000000);
    }
    int Held(ResourceType t) { return inventory->GetResourceAmount(t); }
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (auto& l : hub->upgradeTexts) out.push_back(l->text);
        return out;
    }

    ResourceSystem* inventory = nullptr;
    UpgradeManager* hub = nullptr;
    GameObject* panel = nullptr;
    Button* upgradeButton = nullptr;
    std::vector<TextLabel*> amountLabels;
    std::vector<Image*> icons;

private:
    void BuildRegistry() {
        AddWoodStoneRegistry(scene);
    }

    void BuildHub(UpgradeType type) {
        GameObject& go = scene.CreateObject("AxeHub");
        hub = &go.AddComponent<UpgradeManager>();
        hub->upgradeType = type;
        panel = &scene.CreateObject("UpgradeUI", &go.transform());
        panel->AddComponent<OpacityGroup>();
        // This is the panel's open size: the hub shrinks it to 0 when closed and must bring it
        // back to 0.025, not to 1.
        panel->transform().SetLocalScale({0.025f, 0.025f, 0.025f});
        hub->upgradeUI = panel;
        for (int i = 0; i < 4; ++i) hub->upgradeTexts.push_back(&Label("Line" + std::to_string(i)));
        upgradeButton = &scene.CreateObject("Button_Upgrade", &panel->transform()).AddComponent<Button>();
        hub->upgradeButton = upgradeButton;
        hub->upgradeRequirements = {{ResourceType::Wood, 100}, {ResourceType::Stone, 50}};
        // Requirements, labels and icons belong together by index, so the three lists must keep
        // the same length and order. Icons start as Blank so that a test can recognise one the hub
        // has not touched.
        for (int i = 0; i < 2; ++i) {
            amountLabels.push_back(&Label("Amount" + std::to_string(i)));
            hub->resourceTexts.push_back(amountLabels.back());
            icons.push_back(&scene.CreateObject("Icon", &panel->transform()).AddComponent<Image>());
            icons.back()->sprite = "Blank";
            hub->resourceIcons.push_back(icons.back());
        }
    }

    TextLabel& Label(const std::string& name) {
        return scene.CreateObject(name, &panel->transform()).AddComponent<TextLabel>();
    }
};

struct PreviewCase {
    const char* name;
    UpgradeType type;
    bool awakened;
    std::vector<std::string> lines;
};

TEST(UpgradeHub, PreviewLinesShowNowAndNextInTheGeneralFormat) {
    const PreviewCase cases[] = {
        {"axe", UpgradeType::Axe, false, {"LVL 1 >> 2", "DMG 10 >> 12", "HTH 0 >> 10", "SPD 0 >> 2"}},
        {"axe awakened", UpgradeType::Axe, true, {"LVL 1 >> 2", "DMG 20 >> 22", "HTH 0 >> 10", "SPD 0 >> 2"}},
        {"pickaxe", UpgradeType::Pickaxe, false, {"LVL 3 >> 4", "DMG 6.5 >> 8.5", "HTH 0 >> 10", "SPD 0 >> 2"}},
        {"sword", UpgradeType::Sword, false, {"LVL 0 >> 1", "DMG 7 >> 9", "HTH 0 >> 10", "SPD 0 >> 2"}},
        // The speed line promises + 2 and the player hub's damage reads 0.
        {"player", UpgradeType::Player, true, {"LVL 2 >> 3", "DMG 0 >> 2", "HTH 100 >> 110", "SPD 4.25 >> 6.25"}},
    };
    for (const auto& c : cases) {
        HubRig rig(c.type);
        PlayerData& d = rig.player->playerData;
        // In order: player level and speed, then level and damage of axe, pickaxe and sword. All
        // values differ, so a line that reads the wrong field shows up. Awakening turns the axe's
        // 10 into 20, but the added 2 stays 2.
        d = {2, 4.25f, 1, 10, 3, 6.5f, 0, 7};
        if (c.awakened) rig.awakening->Awaken();
        // The player is still 10 units away, so the lines must be filled in even while the panel
        // is closed.
        rig.Run(0.25f);
        EXPECT_EQ(rig.Lines(), c.lines) << c.name;
    }
}

TEST(UpgradeHub, ThePanelOpensAtThreeUnitsAndClosesBeyond) {
    HubRig rig;
    rig.Run(0.5f);  // hidden just before the first frame
    EXPECT_FALSE(rig.hub->uiActive());
    EXPECT_FLOAT_EQ(rig.panel->transform().localScale().x, 0);
    EXPECT_FLOAT_EQ(rig.panel->GetComponent<OpacityGroup>()->alpha, 0);

    // 3.01 is just out of reach and 3.0 just within, so the limit itself counts as near. Half a
    // second gives scale and opacity time to reach their end values.
    rig.PlaceAt(3.01f);
    rig.Run(0.125f);
    EXPECT_FALSE(rig.hub->uiActive());
    rig.PlaceAt(3.0f);
    rig.Run(0.5f);
    EXPECT_TRUE(rig.hub->uiActive());
    EXPECT_FLOAT_EQ(rig.panel->transform().localScale().x, 0.025f);
    EXPECT_FLOAT_EQ(rig.panel->GetComponent<OpacityGroup>()->alpha, 1);

    rig.PlaceAt(3.01f);
    rig.Run(0.5f);
    EXPECT_FALSE(rig.hub->uiActive());
    EXPECT_FLOAT_EQ(rig.panel->transform().localScale().x, 0);
}

// Colours and the button follow the inventory every frame while the panel is open: a row is
// green from have = required on.
TEST(UpgradeHub, RowsAndButtonFollowTheInventoryWhileOpen) {
    HubRig rig;
    rig.Run(0.25f);
    // Only Wood is covered at first, so one row turns green while the button stays off: it needs
    // every row.
    rig.inventory->AdjustResources(ResourceType::Wood, 100);
    rig.PlaceAt(1);
    rig.Run(0.125f);
    EXPECT_EQ(rig.amountLabels[0]->text, "100");
    EXPECT_EQ(rig.amountLabels[0]->color, kGreen) << "exactly what is required";
    EXPECT_EQ(rig.amountLabels[1]->color, kRed);
    EXPECT_EQ(rig.icons[0]->sprite, "WoodSprite");
    EXPECT_EQ(rig.icons[1]->sprite, "StoneSprite");
    EXPECT_FALSE(rig.upgradeButton->interactable);

    rig.inventory->AdjustResources(ResourceType::Stone, 49);
    rig.Run(0.125f);
    EXPECT_EQ(rig.amountLabels[1]->color, kRed) << "one short";
    EXPECT_FALSE(rig.upgradeButton->interactable);
    rig.inventory->AdjustResources(ResourceType::Stone, 1);
    rig.Run(0.125f);
    EXPECT_EQ(rig.amountLabels[1]->color, kGreen);
    EXPECT_TRUE(rig.upgradeButton->interactable) << "gathered while open";

    rig.inventory->AdjustResources(ResourceType::Wood, -1);
    rig.Run(0.125f);
    EXPECT_EQ(rig.amountLabels[0]->color, kRed);
    EXPECT_FALSE(rig.upgradeButton->interactable) << "spent while open";

    rig.inventory->AdjustResources(ResourceType::Wood, 1);
    rig.Run(0.125f);
    // The click pays 100 and 50, which empties the inventory, and raises the axe level. No frame
    // runs before the last check, so the hub must refresh the button within the click itself.
    EXPECT_TRUE(rig.upgradeButton->Click());
    EXPECT_EQ(rig.Held(ResourceType::Wood), 0);
    EXPECT_EQ(rig.Held(ResourceType::Stone), 0);
    EXPECT_EQ(rig.player->playerData.axeLevel, 1);
    // The new requirements cost more than 1000 each: re-evaluated at once, and short.
    EXPECT_FALSE(rig.upgradeButton->interactable);
}

// The click checks every requirement again, whatever the button showed: one short refuses the
// whole upgrade, takes nothing and marks the short row red.
TEST(UpgradeHub, AClickWithARequirementShortChangesNothing) {
    HubRig rig;
    rig.Run(0.25f);
    rig.inventory->AdjustResources(ResourceType::Wood, 500);
    rig.inventory->AdjustResources(ResourceType::Stone, 50);
    rig.PlaceAt(1);
    rig.Run(0.125f);
    ASSERT_TRUE(rig.upgradeButton->interactable);

    rig.inventory->AdjustResources(ResourceType::Stone, -1);  // between the frame and the click
    LogCapture log;
    rig.upgradeButton->Click();
    // There is Wood enough, yet none is taken: all requirements are checked before the first is
    // paid. The range still starts at 800 and the index is still 0, so neither prices nor pool
    // moved on.
    EXPECT_EQ(rig.Held(ResourceType::Wood), 500);
    EXPECT_EQ(rig.Held(ResourceType::Stone), 49);
    EXPECT_EQ(rig.player->playerData.axeLevel, 0);
    EXPECT_EQ(rig.hub->amountRange.x, 800);
    EXPECT_EQ(rig.hub->nextResourceIndex, 0);
    EXPECT_FALSE(log.Contains("Upgrade applied!"));
    EXPECT_EQ(rig.amountLabels[0]->color, kGreen);
    EXPECT_EQ(rig.amountLabels[1]->color, kRed);
    EXPECT_FALSE(rig.upgradeButton->interactable);
}

// Each hub raises its own kind and nothing else.
TEST(UpgradeHub, EachKindOfHubRaisesOnlyItsOwnLevel) {
    // Pointers to members let one loop check the same fields for every hub. The player hub's null
    // damage matches none of the three weapon fields, so for that hub all weapon damages must stay
    // the same.
    struct Case {
        UpgradeType type;
        int PlayerData::*level;
        float PlayerData::*damage;  // null for the player hub
    };
    const Case cases[] = {
        {UpgradeType::Player, &PlayerData::playerLevel, nullptr},
        {UpgradeType::Axe, &PlayerData::axeLevel, &PlayerData::axeDamage},
        {UpgradeType::Pickaxe, &PlayerData::pickaxeLevel, &PlayerData::pickaxeDamage},
        {UpgradeType::Sword, &PlayerData::swordLevel, &PlayerData::swordDamage},
    };
    int PlayerData::*const levels[] = {&PlayerData::playerLevel, &PlayerData::axeLevel, &PlayerData::pickaxeLevel,
                                       &PlayerData::swordLevel};
    float PlayerData::*const damages[] = {&PlayerData::axeDamage, &PlayerData::pickaxeDamage,
                                          &PlayerData::swordDamage};
    for (const Case& c : cases) {
        HubRig rig(c.type);
        rig.Run(0.125f);
        rig.Stock();
        const PlayerData before = rig.player->playerData;
        const float health = rig.player->health;
        rig.hub->ApplyUpgrade();
        const PlayerData& after = rig.player->playerData;
        const std::string name(EnumName(c.type));
        for (auto level : levels)
            EXPECT_EQ(after.*level, before.*level + (level == c.level ? 1 : 0)) << name;
        for (auto damage : damages)
            EXPECT_FLOAT_EQ(after.*damage, before.*damage + (damage == c.damage ? 2.0f : 0.0f)) << name;
        // The player hub adds 10 health and 0.25 speed where the others add 2 damage; a weapon hub
        // must leave health and speed alone.
        const bool player = c.type == UpgradeType::Player;
        EXPECT_FLOAT_EQ(rig.player->health, health + (player ? 10.0f : 0.0f)) << name;
        EXPECT_FLOAT_EQ(after.speed, before.speed + (player ? 0.25f : 0.0f)) << name;
    }
}

// Wood stands at index 0 of the resource order, so the first upgrade appends it to the pool and
// moves the index to 1. The new requirements take different kinds from that pool, with amounts
// from the grown range: 800 x 1.35 = 1080 up to, but not including, 1620.
TEST(UpgradeHub, AnUpgradeLogsAddsToThePoolAndDrawsDistinctKindsFromTheGrownRange) {
    HubRig rig;
    rig.hub->availableResources = {ResourceType::Stone, ResourceType::Iron, ResourceType::Gold};
    rig.Run(0.125f);
    rig.Stock();
    LogCapture log;
    rig.hub->ApplyUpgrade();
    EXPECT_TRUE(log.Contains("Added new resource: Wood"));
    EXPECT_TRUE(log.Contains("Upgrade applied!"));
    EXPECT_EQ(rig.hub->nextResourceIndex, 1);
    std::vector<ResourceType> pool{ResourceType::Stone, ResourceType::Iron, ResourceType::Gold, ResourceType::Wood};
    EXPECT_EQ(rig.hub->availableResources, pool);
    std::set<ResourceType> kinds;
    for (const auto& r : rig.hub->upgradeRequirements) {
        kinds.insert(r.resourceType);
        EXPECT_GE(r.amountRequired, 1080);
        EXPECT_LT(r.amountRequired, 1620);
    }
    EXPECT_EQ(kinds.size(), 2u);
    // The labels follow the new requirements in the registry's short form.
    EXPECT_EQ(rig.amountLabels[0]->text.back(), 'K');
}

TEST(UpgradeHub, TheRangeGrowsByThirtyFivePercentRoundedHalfToEven) {
    HubRig rig;
    rig.hub->availableResources = {ResourceType::Stone, ResourceType::Iron};
    rig.Run(0.125f);
    rig.Stock();
    // Each bound grows from its rounded value, not from an exact running product. 1458 gives
    // 1968.3, so 1968, which gives 2656.8, so 2657. The upper bound shows the difference: 2952
    // gives 3985.2, so 3985, while the exact product 3985.8 would have given 3986.
    const std::pair<int, int> ranges[] = {{1080, 1620}, {1458, 2187}, {1968, 2952}, {2657, 3985}, {3587, 5380}};
    for (auto [x, y] : ranges) {
        rig.hub->ApplyUpgrade();
        EXPECT_EQ(rig.hub->amountRange.x, x);
        EXPECT_EQ(rig.hub->amountRange.y, y);
        for (const auto& r : rig.hub->upgradeRequirements) {
            EXPECT_GE(r.amountRequired, x);
            EXPECT_LT(r.amountRequired, y);
        }
    }
}

// With fewer kinds in the pool than requirements, the later requirements keep their kind.
TEST(UpgradeHub, ASmallPoolLeavesLaterRequirementsTheirKind) {
    HubRig rig;
    rig.hub->availableResources = {ResourceType::Wood};
    rig.hub->upgradeRequirements = {{ResourceType::Stone, 100}, {ResourceType::Gold, 50}};
    rig.Run(0.125f);
    rig.Stock();
    rig.hub->ApplyUpgrade();
    // Wood is next in line but already in the pool, so it is not added twice, and the index moves
    // on all the same. The first requirement takes the pool's one kind; the second stays Gold but
    // still gets a new amount.
    EXPECT_EQ(rig.hub->availableResources, std::vector<ResourceType>{ResourceType::Wood});
    EXPECT_EQ(rig.hub->nextResourceIndex, 1);
    EXPECT_EQ(rig.hub->upgradeRequirements[0].resourceType, ResourceType::Wood);
    EXPECT_EQ(rig.hub->upgradeRequirements[1].resourceType, ResourceType::Gold);
    EXPECT_GE(rig.hub->upgradeRequirements[1].amountRequired, 1080);
}

TEST(UpgradeHub, ThePoolStopsGrowingAfterRedGem) {
    HubRig rig;
    // Starts at the last kind the hub can add. The first upgrade adds RedGem and moves the index
    // to 17; the two after it add nothing and log the limit once each.
    rig.hub->nextResourceIndex = 16;
    rig.Run(0.125f);
    rig.Stock();
    LogCapture log;
    rig.hub->ApplyUpgrade();
    EXPECT_TRUE(log.Contains("Added new resource: RedGem"));
    EXPECT_EQ(rig.hub->nextResourceIndex, 17);
    rig.hub->ApplyUpgrade();
    rig.hub->ApplyUpgrade();
    EXPECT_EQ(log.Count("Reached the maximum resource index. No more resources will be added."), 2);
    EXPECT_EQ(rig.hub->availableResources, std::vector<ResourceType>{ResourceType::RedGem});
    EXPECT_EQ(rig.hub->nextResourceIndex, 17);
}

TEST(UpgradeHub, AnUpgradeRaisesTheQuestsUpgradeGoals) {
    HubRig rig(UpgradeType::Sword);
    GameObject& go = rig.scene.CreateObject("Quests");
    go.SetActive(false);
    QuestManager& quests = go.AddComponent<QuestManager>();
    Quest swords;
    swords.questName = "Swords";
    swords.objectives.push_back({});
    swords.objectives[0].upgradeGoals.push_back({UpgradeType::Sword, 2, 0});
    // The Axe goal has the same numbers as the Sword goal, so only the kind can decide which one
    // counts the upgrade.
    swords.objectives[0].upgradeGoals.push_back({UpgradeType::Axe, 2, 0});
    quests.mainQuests = {swords};
    go.SetActive(true);
    rig.Run(0.125f);
    rig.Stock();
    rig.hub->ApplyUpgrade();
    const auto& goals = quests.mainQuests[0].objectives[0].upgradeGoals;
    EXPECT_EQ(goals[0].currentLevel, 1);
    EXPECT_EQ(goals[1].currentLevel, 0);
    EXPECT_EQ(rig.player->playerData.swordLevel, 1);
}

// The stock equals both requirements exactly, so the button must be on, while labels stay empty
// and icons stay Blank because no registry supplies number texts or sprites.
TEST(UpgradeHub, WithoutARegistryOnlyTheButtonIsComputed) {
    HubRig rig(UpgradeType::Axe, /*registry=*/false);
    rig.Run(0.125f);
    rig.inventory->AdjustResources(ResourceType::Wood, 100);
    rig.inventory->AdjustResources(ResourceType::Stone, 50);
    rig.PlaceAt(0);
    rig.Run(0.25f);
    EXPECT_TRUE(rig.upgradeButton->interactable);
    EXPECT_EQ(rig.amountLabels[0]->text, "");
    EXPECT_EQ(rig.icons[0]->sprite, "Blank");
}

}  // namespace
