/*
 * Drives a resource menu through a small scene and reads the results back from its labels, icon
 * and panel scale. The rig builds inventory, icon registry and menu around the player rig and
 * keeps raw pointers to the parts, which are of use only while the rig lives. Each test runs the
 * scene once before it checks or clicks, because the menu fills its statistics and makes its first
 * selection then. After that the statistics follow the player data by themselves, while icon and
 * amount wait for a selection.
 */
#include <gtest/gtest.h>

#include "IconRegistryRig.h"
#include "MenuResource.h"
#include "PlayerRig.h"
#include "ResourceMenu.h"
#include "ResourceSystem.h"
#include "ResourceUIManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

using namespace isles;
using game_test::PlayerRig;

namespace {

// The avatar rig plus an inventory, a registry with Wood and Stone icons (none for Gold), and a
// closed menu with its stats labels (the sword's array holds one label only), open and close
// buttons and three resource buttons: Stone, Gold, and a Wood one on an object outside the menu.
struct MenuRig : PlayerRig {
    MenuRig() {
        AddWoodStoneRegistry(scene);
        inventory = &scene.CreateObject("Inventory").AddComponent<ResourceSystem>();
        BuildMenu();
        // The tests read these back as level 2 and speed 4.25 for the player, then level and
        // damage for axe (1, 10), pickaxe (3, 6.5) and sword (4, 7). All eight differ, so a label
        // fed from the wrong field shows up.
        player->playerData = {2, 4.25f, 1, 10, 3, 6.5f, 4, 7};
    }

    std::vector<std::string> Texts(const std::vector<Ref<TextLabel>>& labels) {
        std::vector<std::string> out;
        for (auto& l : labels) out.push_back(l->text);
        return out;
    }

    ResourceSystem* inventory = nullptr;
    ResourceMenu* menu = nullptr;
    GameObject* panel = nullptr;
    Image* icon = nullptr;
    TextLabel* amount = nullptr;
    Button* openButton = nullptr;
    Button* closeButton = nullptr;
    Button* stoneButton = nullptr;
    Button* goldButton = nullptr;
    Button* strayButton = nullptr;

private:
    void BuildMenu() {
        panel = &scene.CreateObject("InfoMenu");
        // Starts at scale 0, so the open test can find 1 only if the click grew the panel.
        panel->transform().SetLocalScale({0, 0, 0});
        menu = &panel->AddComponent<ResourceMenu>();
        menu->resourceIcon = icon = &Part<Image>("Icon", *panel);
        icon->sprite = "Blank";
        menu->resourceText = amount = &Part<TextLabel>("Amount", *panel);
        // In each pair the first label takes the level and the second the speed or damage.
        for (auto* stats : {&menu->playerStats, &menu->axeStats, &menu->pickaxeStats})
            *stats = {&Part<TextLabel>("Level", *panel), &Part<TextLabel>("Value", *panel)};
        menu->swordStats = {&Part<TextLabel>("SwordLevel", *panel)};
        // This marker survives only if the menu skips an array with a single label instead of
        // writing the level into it.
        menu->swordStats[0]->text = "untouched";
        GameObject& hud = scene.CreateObject("HUDButtons");
        menu->open = openButton = &Part<Button>("Button_Info", hud);
        menu->close = closeButton = &Part<Button>("Button_Close", *panel);
        // The rows hang below the panel, which puts the menu among the ancestors of the Stone and
        // Gold buttons.
        GameObject& row = scene.CreateObject("Rows", &panel->transform());
        stoneButton = &ResourceButton(row, ResourceType::Stone);
        goldButton = &ResourceButton(row, ResourceType::Gold);
        strayButton = &ResourceButton(hud, ResourceType::Wood);
    }

    Button& ResourceButton(GameObject& parent, ResourceType type) {
        GameObject& go = scene.CreateObject(std::string(EnumName(type)) + " UI", &parent.transform());
        go.AddComponent<MenuResource>().resourceType = type;
        return go.AddComponent<Button>();
    }

    template <class T>
    T& Part(const char* name, GameObject& parent) {
        return scene.CreateObject(name, &parent.transform()).AddComponent<T>();
    }
};

TEST(ResourceMenu, StatsFollowThePlayerEveryFrameAndWoodShowsFirst) {
    MenuRig rig;
    rig.Run(0.125f);
    EXPECT_EQ(rig.Texts(rig.menu->playerStats), (std::vector<std::string>{"Level: 2", "Speed: 4.25"}));
    EXPECT_EQ(rig.Texts(rig.menu->axeStats), (std::vector<std::string>{"Level: 1", "DMG: 10"}));
    EXPECT_EQ(rig.Texts(rig.menu->pickaxeStats), (std::vector<std::string>{"Level: 3", "DMG: 6.5"}));
    EXPECT_EQ(rig.Texts(rig.menu->swordStats), std::vector<std::string>{"untouched"});
    EXPECT_EQ(rig.icon->sprite, "WoodSprite");
    EXPECT_EQ(rig.amount->text, "0");

    rig.player->UpgradeAxe();
    // Wood is already selected since the first run, so a change in the inventory alone must leave
    // the shown amount at 0.
    rig.inventory->SetResourceAmount(ResourceType::Wood, 5);
    rig.Run(0.125f);
    EXPECT_EQ(rig.Texts(rig.menu->axeStats), (std::vector<std::string>{"Level: 2", "DMG: 12"}));
    EXPECT_EQ(rig.amount->text, "0") << "the amount is read on selection only";

    // With both of its labels the sword's line names its damage ATK.
    rig.menu->swordStats.push_back(&rig.scene.CreateObject("SwordValue", &rig.panel->transform()).AddComponent<TextLabel>());
    rig.Run(0.125f);
    EXPECT_EQ(rig.Texts(rig.menu->swordStats), (std::vector<std::string>{"Level: 4", "ATK: 7"}));
}

TEST(ResourceMenu, ResourceButtonsSelectTheirResource) {
    MenuRig rig;
    rig.Run(0.125f);
    // The amounts are set before the clicks because a click reads them at that moment. Seven
    // digits make two thousands separators appear.
    rig.inventory->SetResourceAmount(ResourceType::Stone, 1234567);
    rig.inventory->SetResourceAmount(ResourceType::Gold, 7);
    rig.stoneButton->Click();
    EXPECT_EQ(rig.icon->sprite, "StoneSprite");
    EXPECT_EQ(rig.amount->text, "1,234,567");
    // Gold has no icon: the previous one stays, the amount changes.
    rig.goldButton->Click();
    EXPECT_EQ(rig.icon->sprite, "StoneSprite");
    EXPECT_EQ(rig.amount->text, "7");
    // A resource button outside any menu does nothing.
    rig.strayButton->Click();
    // Wood stands at 0, so a stray click that did select it would turn the text from 7 into 0.
    EXPECT_EQ(rig.amount->text, "7");
}

TEST(ResourceMenu, OpenAndCloseScaleThePanel) {
    MenuRig rig;
    rig.Run(0.125f);
    rig.openButton->Click();
    rig.Run(0.125f);
    // A second click shortly after the first must not disturb the opening: the panel still ends at
    // scale 1.
    rig.openButton->Click();
    rig.Run(0.5f);
    EXPECT_FLOAT_EQ(rig.panel->transform().localScale().x, 1);
    rig.closeButton->Click();
    rig.Run(0.5f);
    EXPECT_FLOAT_EQ(rig.panel->transform().localScale().x, 0);
}

}  // namespace
