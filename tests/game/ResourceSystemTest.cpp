/*
 * Exercises the inventory together with the list rows that display it. Groups are registered
 * first, and the first tick then builds one row per resource and group from a template, so a test
 * must add its groups before ticking. Afterwards adjustments change the stored amount, refresh the
 * labels and may reorder rows, while setting an amount directly touches no label. The fixture's
 * helpers look rows up by names such as "Wood UI" and read their text and sprite, which lets the
 * tests compare the stored amount with what is displayed.
 */
#include <gtest/gtest.h>

#include <climits>

#include "DeveloperKeys.h"
#include "IconRegistryRig.h"
#include "MenuResource.h"
#include "ResourceSystem.h"
#include "ResourceUIManager.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/util/Log.h"

using namespace isles;

namespace {

// Chooses which parts a row template gets; by default it is complete. Leaving one out provokes the
// matching complaint during the build. The order matters, since the broken template cases fill it
// by position.
struct RowParts {
    bool text = true;
    bool imageChild = true;
    bool menuResource = true;
};

// A registry with icons for Wood and Stone only, an inventory with no groups yet, and a row
// template built from the parts asked for.
struct InventoryFixture {
    Scene scene{7};
    ResourceSystem* inventory = nullptr;
    GameObject* list = nullptr;

    InventoryFixture() {
        AddWoodStoneRegistry(scene);
        list = &scene.CreateObject("List");
        inventory = &scene.CreateObject("Inventory").AddComponent<ResourceSystem>();
        // Without this parent the amounts still change but no row is refreshed or moved, which a
        // later test brings about by clearing it.
        inventory->resourceUIParent = &list->transform();
    }

    // The preset values are markers: Pearls, "?" and "Blank" remain in a built row wherever the
    // inventory did not write its own resource, amount or icon.
    GameObject& RowTemplate(RowParts parts = {}) {
        GameObject& row = scene.CreateTemplate("Row");
        if (parts.menuResource) row.AddComponent<MenuResource>().resourceType = ResourceType::Pearls;
        if (parts.text) scene.CreateTemplate("Text", &row.transform()).AddComponent<TextLabel>().text = "?";
        if (parts.imageChild) scene.CreateTemplate("Image", &row.transform()).AddComponent<Image>().sprite = "Blank";
        return row;
    }

    // An empty filter admits all resources. The inventory keeps a pointer to the template, so
    // several groups can share one. Group parents are named by position: Group0, Group1 and so on.
    GameObject& AddGroup(GameObject& rowTemplate, std::vector<ResourceType> filter = {},
                         ImageAssignmentMode mode = ImageAssignmentMode::FindByName) {
        GameObject& parent = scene.CreateObject("Group" + std::to_string(inventory->uiGroups.size()));
        inventory->uiGroups.push_back({&parent.transform(), &rowTemplate, std::move(filter), mode});
        return parent;
    }

    static std::vector<std::string> RowNames(GameObject& parent) {
        std::vector<std::string> names;
        for (Transform* c : parent.transform().children()) names.push_back(c->gameObject().name);
        return names;
    }
    // A missing row gives a readable text instead of a null access, so the comparison fails with a
    // clear message.
    static std::string Label(GameObject& parent, const std::string& rowName) {
        Transform* row = parent.transform().Find(rowName);
        return row ? row->Find("Text")->gameObject().GetComponent<TextLabel>()->text : "<no row>";
    }
    // Unlike the label lookup this has no fallback: the row and its "Image" child must exist.
    static std::string Sprite(GameObject& parent, const std::string& rowName) {
        return parent.transform().Find(rowName)->Find("Image")->gameObject().GetComponent<Image>()->sprite;
    }
};

}  // namespace

TEST(ResourceSystem, BuildsRowsResourceByResourceAndGroupByGroup) {
    InventoryFixture f;
    LogCapture log;
    GameObject& row = f.RowTemplate();
    GameObject& all = f.AddGroup(row);
    GameObject& some = f.AddGroup(row, {ResourceType::Iron, ResourceType::Wood, ResourceType::Stone},
                                  ImageAssignmentMode::FirstInChildren);
    f.scene.Tick(0.02f);

    auto names = InventoryFixture::RowNames(all);
    // Asserted and not just expected, because the lines below index into the list.
    ASSERT_EQ(names.size(), 20u);
    EXPECT_EQ(names.front(), "Wood UI");
    EXPECT_EQ(names[18], "BlueGemKey UI");
    EXPECT_EQ(names.back(), "RedGemKey UI");
    // The filter was given as Iron, Wood, Stone. It only selects; the order of the rows follows
    // the resource enum.
    EXPECT_EQ(InventoryFixture::RowNames(some), (std::vector<std::string>{"Wood UI", "Stone UI", "Iron UI"}));
    for (const auto& n : names) EXPECT_EQ(InventoryFixture::Label(all, n), "0") << n;
    EXPECT_EQ(InventoryFixture::Label(some, "Iron UI"), "0");

    // FindByName: the "Image" child gets the icon and the row's button learns its resource.
    EXPECT_EQ(InventoryFixture::Sprite(all, "Stone UI"), "StoneSprite");
    EXPECT_EQ(all.transform().Find("Stone UI")->gameObject().GetComponent<MenuResource>()->resourceType,
              ResourceType::Stone);
    // No icon registered: the template's picture stays, the button is untouched, nothing is logged.
    EXPECT_EQ(InventoryFixture::Sprite(all, "Planks UI"), "Blank");
    EXPECT_EQ(all.transform().Find("Planks UI")->gameObject().GetComponent<MenuResource>()->resourceType,
              ResourceType::Pearls);
    // FirstInChildren leaves the button alone.
    EXPECT_EQ(InventoryFixture::Sprite(some, "Wood UI"), "WoodSprite");
    // The template's Pearls is still there, although Wood has an icon and its picture was set.
    EXPECT_EQ(some.transform().Find("Wood UI")->gameObject().GetComponent<MenuResource>()->resourceType,
              ResourceType::Pearls);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(f.inventory->GetResourceAmount(ResourceType::RedGemKey), 0);
}

// The steps build on one another within a single inventory, so each expected amount depends on the
// one before: 50 minus 80 would be -30 and stops at 0, and 999 plus 1 reaches the first shortened
// label.
TEST(ResourceSystem, AdjustmentsClampAtZeroSaturateAndRefreshLabels) {
    struct Step {
        int add;
        int amount;
        const char* label;
    };
    const Step steps[] = {
        {50, 50, "50"},     {-80, 0, "0"},        {999, 999, "999"},
        {1, 1000, "1.00K"}, {INT_MAX, INT_MAX, "2.14B"},  // saturates instead of wrapping
        {-INT_MAX, 0, "0"},
    };
    InventoryFixture f;
    GameObject& all = f.AddGroup(f.RowTemplate());
    f.scene.Tick(0.02f);
    for (const Step& s : steps) {
        // Names the step in a failure message, since all steps share the same checks.
        SCOPED_TRACE(s.add);
        f.inventory->AdjustResources(ResourceType::Gold, s.add);
        EXPECT_EQ(f.inventory->GetResourceAmount(ResourceType::Gold), s.amount);
        EXPECT_EQ(InventoryFixture::Label(all, "Gold UI"), s.label);
    }
    // The last step left Gold at 0, the boundary where a price of 0 is affordable and a price of 1
    // is not.
    EXPECT_FALSE(f.inventory->CanAfford(ResourceType::Gold, 1));
    EXPECT_TRUE(f.inventory->CanAfford(ResourceType::Gold, 0));
}

TEST(ResourceSystem, ExemptedAdjustmentChangesAndRefreshesNothing) {
    InventoryFixture f;
    GameObject& all = f.AddGroup(f.RowTemplate());
    f.scene.Tick(0.02f);
    // The gap between amount 40 and label 0 is deliberate: a refresh during the exempted call
    // would turn the label into 40, and an adjustment would make the amount 45.
    f.inventory->SetResourceAmount(ResourceType::Wood, 40);  // no refresh: the label still reads 0
    LogCapture log;
    const std::vector<ResourceType> list{ResourceType::Wood};
    f.inventory->AdjustResources(ResourceType::Wood, 5, &list);
    EXPECT_EQ(f.inventory->GetResourceAmount(ResourceType::Wood), 40);
    EXPECT_EQ(InventoryFixture::Label(all, "Wood UI"), "0");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Info);
    EXPECT_EQ(log.Lines()[0].text, "Resource Wood is exempted from adjustment.");
}

TEST(ResourceSystem, ChangedRowMovesToTopFromFourthPlaceInFirstGroupOnly) {
    InventoryFixture f;
    GameObject& row = f.RowTemplate();
    GameObject& all = f.AddGroup(row);
    // Gold sits in fifth place here, far enough down to move if this were the first group.
    GameObject& some = f.AddGroup(row, {ResourceType::Wood, ResourceType::Stone, ResourceType::Iron,
                                        ResourceType::Copper, ResourceType::Gold});
    f.scene.Tick(0.02f);

    f.inventory->AdjustResources(ResourceType::Stone, 5);  // third place: stays
    EXPECT_EQ(InventoryFixture::RowNames(all)[2], "Stone UI");
    f.inventory->AdjustResources(ResourceType::RefinedStone, 5);  // fourth place: moves up
    EXPECT_EQ(InventoryFixture::RowNames(all)[0], "RefinedStone UI");
    // The moved row is inserted at the top and pushes the others down by one; it does not swap
    // places with Wood.
    EXPECT_EQ(InventoryFixture::RowNames(all)[1], "Wood UI");
    f.inventory->AdjustResources(ResourceType::Gold, 5);
    EXPECT_EQ(InventoryFixture::RowNames(all)[0], "Gold UI");
    EXPECT_EQ(InventoryFixture::RowNames(some)[4], "Gold UI") << "rows of later groups never move";
    // A later group keeps its order but still gets the new amount.
    EXPECT_EQ(InventoryFixture::Label(some, "Gold UI"), "5");
}

TEST(ResourceSystem, WithoutParentSetAmountsChangeButRowsStayAsBuilt) {
    InventoryFixture f;
    f.inventory->resourceUIParent = nullptr;
    GameObject& all = f.AddGroup(f.RowTemplate());
    f.scene.Tick(0.02f);
    f.inventory->AdjustResources(ResourceType::Pearls, 70);
    f.inventory->AdjustResources(ResourceType::Pearls, -20);
    EXPECT_EQ(f.inventory->GetResourceAmount(ResourceType::Pearls), 50);
    EXPECT_EQ(InventoryFixture::Label(all, "Pearls UI"), "0");
    // Pearls is in eighteenth place, well past the third, so with a parent set the adjustment
    // would have moved it to the top.
    EXPECT_EQ(InventoryFixture::RowNames(all)[17], "Pearls UI");
}

TEST(ResourceSystem, TheGrantKeyAddsOneRolledAmountToAllButTheExemptedKeys) {
    InventoryFixture f;
    f.scene.GetInput().SetDeveloperKeys(true);
    f.AddGroup(f.RowTemplate());
    f.scene.Tick(0.02f);
    LogCapture log;
    f.scene.GetInput().PressKey(DeveloperKeys::kGrant);
    f.scene.Tick(0.02f);
    // The roll is random, so Wood's amount serves as the reference: it must lie within 200 to 999,
    // and the other granted resources must equal it exactly.
    const int amount = f.inventory->GetResourceAmount(ResourceType::Wood);
    EXPECT_GE(amount, 200);
    EXPECT_LE(amount, 999);
    // Positions 0 to 17 are the ordinary resources; the two gem keys follow at 18 and 19 and are
    // checked separately.
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(f.inventory->GetResourceAmount(static_cast<ResourceType>(i)), amount) << i;
    EXPECT_EQ(f.inventory->GetResourceAmount(ResourceType::BlueGemKey), 0);
    EXPECT_EQ(f.inventory->GetResourceAmount(ResourceType::RedGemKey), 0);
    EXPECT_EQ(log.Count("Resource BlueGemKey is exempted from adjustment."), 1);
    EXPECT_EQ(log.Count("Resource RedGemKey is exempted from adjustment."), 1);
}

TEST(ResourceSystem, BrokenRowTemplatesAreReportedAndTheBuildGoesOn) {
    struct Case {
        const char* what;
        RowParts parts;
        ImageAssignmentMode mode;
        LogLevel level;
        const char* line;
    };
    // Each case removes a single part and names the first line expected, which concerns Wood
    // because its row is built first.
    const Case cases[] = {
        {"no Image child", {true, false, true}, ImageAssignmentMode::FindByName, LogLevel::Warning,
         "'Image' not found on prefab Row for Wood"},
        {"no button", {true, true, false}, ImageAssignmentMode::FindByName, LogLevel::Error,
         "MenuResource not found on prefab Row for Wood"},
        {"no image at all", {true, false, true}, ImageAssignmentMode::FirstInChildren, LogLevel::Warning,
         "No Image component found in children of Row for Wood"},
        {"no label", {false, true, true}, ImageAssignmentMode::FindByName, LogLevel::Error,
         "'Text' label not found on prefab Row for Wood"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InventoryFixture f;
        // Planks is included as a resource without an icon, so the icon complaints come to two and
        // the label complaint to three.
        GameObject& all = f.AddGroup(f.RowTemplate(c.parts), {ResourceType::Wood, ResourceType::Planks,
                                                              ResourceType::Stone}, c.mode);
        LogCapture log;
        f.scene.Tick(0.02f);
        EXPECT_EQ(InventoryFixture::RowNames(all).size(), 3u);
        // Wood and Stone have icons, Planks does not: only the icon steps can complain about Planks.
        const int expected = std::string(c.line).find("'Text'") == 0 ? 3 : 2;
        EXPECT_EQ(static_cast<int>(log.Lines().size()), expected);
        ASSERT_FALSE(log.Lines().empty());
        EXPECT_EQ(log.Lines()[0].level, c.level);
        EXPECT_EQ(log.Lines()[0].text, c.line);
        // Stone's row may lack its label here; the adjustment must still store the amount.
        f.inventory->AdjustResources(ResourceType::Stone, 3);
        EXPECT_EQ(f.inventory->GetResourceAmount(ResourceType::Stone), 3);
    }
}

TEST(ResourceSystem, GroupsAndExemptionsLoadFromASceneFile) {
    const auto doc = nlohmann::json::parse(R"({
      "templates": [{"id": "row", "name": "Row", "components": [{"type": "MenuResource"}],
                     "children": [{"name": "Text", "components": [{"type": "TextLabel"}]}]}],
      "objects": [
        {"id": "list", "name": "List"},
        {"name": "Inventory", "components": [{"type": "ResourceSystem", "resourceUIParent": "list",
          "exempted": ["Wood"],
          "uiGroups": [{"parent": "list", "resourceUIPrefab": "row",
                        "resourceFilter": ["Pearls", "Gold"], "imageAssignment": "FirstInChildren"}]}]}
      ]})");
    Scene scene(3);
    // Opened before the scene is built, so messages from loading are caught as well as those from
    // the first tick.
    LogCapture log;
    ASSERT_EQ(BuildScene(scene, doc, "inline"), std::vector<std::string>{});
    scene.Tick(0.02f);
    auto* inventory = FindObjectOfType<ResourceSystem>(scene);
    ASSERT_NE(inventory, nullptr);
    EXPECT_EQ(inventory->exempted, std::vector<ResourceType>{ResourceType::Wood});
    // The file lists Pearls before Gold, yet Gold comes first, as with filters set in code.
    EXPECT_EQ(InventoryFixture::RowNames(*scene.FindByName("List")),
              (std::vector<std::string>{"Gold UI", "Pearls UI"}));
    // The template has no image, but the scene has no icon registry either. Without an icon to
    // place, the missing image goes unreported.
    EXPECT_TRUE(log.Lines().empty());
}
