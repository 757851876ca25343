#include <gtest/gtest.h>

#include "ScriptedRun.h"

#include <string>

#include "ExchangeForge.h"
#include "LevelLoader.h"
#include "Player.h"
#include "ResourceMenu.h"
#include "ResourceExchangeManager.h"
#include "ResourceSystem.h"
#include "UnlockManager.h"
#include "UpgradeManager.h"
#include "platform/scene/InputScript.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneDump.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneHost.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"
#include "Lookup.h"

using namespace isles;
using nlohmann::json;

namespace {

// The game scene driven by the same input script as the documented headless run: developer key
// A, a walk to the axe hub and a purchase, a walk to the plank forge, a slider drag and a sale,
// then the info menu and a resource button.
struct HubsRun : ScriptedRun {
    HubsRun() : ScriptedRun("Hubs.json", "HubsRun.json") { scene.GetInput().SetDeveloperKeys(true); }
    std::string Text(const char* name) { return On<TextLabel>(name).text; }
};

// A component of the dumped object at `path` ("HUD/InfoMenu/SelectedAmount").
json DumpedComponent(const json& dump, const std::string& path, const std::string& type) {
    const json* level = &dump["objects"];
    const json* found = nullptr;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        found = nullptr;
        for (const json& o : *level)
            if (o["name"] == name) found = &o;
        if (!found) return {};
        if (slash == std::string::npos) break;
        level = &(*found)["children"];
        start = slash + 1;
    }
    for (const json& c : (*found)["components"])
        if (c["type"] == type) return c;
    return {};
}

TEST(HubsRun, UpgradeExchangeAndInfoMenuFromTheInputScript) {
    HubsRun run;
    LogCapture log;
    run.RunUntil(0.4);
    const int wood = run.Held(ResourceType::Wood), stone = run.Held(ResourceType::Stone);
    const int planks = run.Held(ResourceType::Planks);
    ASSERT_GE(wood, 200) << "the grant key adds 200 to 999 of everything";

    auto& hub = run.On<UpgradeManager>("AxeHub");
    run.RunUntil(2.5);
    EXPECT_TRUE(hub.uiActive());
    EXPECT_TRUE(run.On<Button>("Button_UpgradeAxe").interactable);
    EXPECT_EQ(run.Text("Line0"), "LVL 1 >> 2");
    EXPECT_EQ(run.Text("Line1"), "DMG 10 >> 12");

    run.RunUntil(2.9);  // the purchase
    auto& player = lookup::TheOne<Player>(run.scene);
    EXPECT_EQ(player.playerData.axeLevel, 2);
    EXPECT_FLOAT_EQ(player.playerData.axeDamage, 12);
    EXPECT_EQ(run.Held(ResourceType::Wood), wood - 150);
    EXPECT_EQ(run.Held(ResourceType::Stone), stone - 100);
    EXPECT_TRUE(log.Contains("Added new resource: Planks"));
    EXPECT_TRUE(log.Contains("Upgrade applied!"));
    EXPECT_EQ(hub.amountRange.x, 1080);
    EXPECT_FALSE(run.On<Button>("Button_UpgradeAxe").interactable) << "the dearer requirements are short";

    run.RunUntil(7.9);  // at the forge
    EXPECT_FALSE(hub.uiActive());
    EXPECT_TRUE(run.On<ExchangeForge>("PlankForge").uiActive());
    Slider& slider = run.On<Slider>("Slider_Exchange");
    EXPECT_EQ(slider.maxValue(), std::floor((wood - 150) / 3.0f));

    run.RunUntil(8.5);  // dragged
    const int bought = static_cast<int>(slider.value());
    EXPECT_GT(bought, 1);
    EXPECT_EQ(run.Text("SourceAmount"), std::to_string(wood - 150 - 3 * bought));
    EXPECT_EQ(run.Text("TargetAmount"), std::to_string(bought));

    run.RunUntil(8.9);  // sold
    EXPECT_EQ(run.Held(ResourceType::Wood), wood - 150 - 3 * bought);
    EXPECT_EQ(run.Held(ResourceType::Planks), planks + bought);
    EXPECT_EQ(slider.value(), 1);

    run.RunUntil(10);  // the info menu, Stone selected
    EXPECT_FLOAT_EQ(lookup::NamedObject(run.scene, "InfoMenu").transform().localScale().x, 1);
    EXPECT_EQ(run.On<Image>("SelectedIcon").sprite, "Stone");
    const std::string stoneText = Format("{0:N0}", run.Held(ResourceType::Stone));
    EXPECT_EQ(run.Text("SelectedAmount"), stoneText);
    EXPECT_EQ(run.Text("AxeValue"), "DMG: 12");

    // What a headless run with --dump writes shows each result.
    json dump = DumpScene(run.scene);
    EXPECT_EQ(DumpedComponent(dump, "Player", "Player")["playerData"]["axeLevel"], 2);
    EXPECT_EQ(DumpedComponent(dump, "AxeHub", "UpgradeManager")["amountRange"]["x"], 1080);
    EXPECT_EQ(DumpedComponent(dump, "HUD/InfoMenu/SelectedAmount", "TextLabel")["text"], stoneText);
    // Held by name: a loop over a member of the returned temporary would read freed memory.
    const json inventory = DumpedComponent(dump, "ResourceSystem", "ResourceSystem");
    const json* plankRow = nullptr;
    for (const json& e : inventory["resourceAmounts"])
        if (e["key"] == "Planks") plankRow = &e;
    ASSERT_NE(plankRow, nullptr) << "no Planks row in the dumped inventory";
    EXPECT_EQ((*plankRow)["value"], planks + bought);
    int problems = 0;
    for (auto& l : log.Lines()) problems += l.level != LogLevel::Info;
    EXPECT_EQ(problems, 0);
}

// In the game scene the pickaxe hub (3 units) and the refined stone forge (5 units) can both be
// open at once. Stone sold at the forge while the hub's panel shows the upgrade as affordable no
// longer buys the upgrade: the click checks again, and the next frame shows the row short.
TEST(HubsRun, StoneSoldAtTheForgeUnderAnOpenHubPanelDoesNotPayTheUpgrade) {
    ScriptedRun run("Game.json", "");
    for (UnlockManager* point : FindObjectsOfType<UnlockManager>(run.scene, true)) point->itemUnlocked = true;
    run.RunUntil(0.5);  // the structures pop in
    auto& hub = run.On<UpgradeManager>("PickaxeHub");
    auto& forge = run.On<ExchangeForge>("RefinedStoneForge");
    auto& inventory = lookup::TheOne<ResourceSystem>(run.scene);
    auto& player = lookup::TheOne<Player>(run.scene);
    // Exactly the first level's price, whatever the scene's tables make it.
    int stone = 0, wood = 0;
    for (const UpgradeRequirement& r : hub.upgradeRequirements)
        (r.resourceType == ResourceType::Stone ? stone : wood) = r.amountRequired;
    ASSERT_GT(stone, 6);
    ASSERT_GT(wood, 0);
    inventory.SetResourceAmount(ResourceType::Stone, stone);
    inventory.SetResourceAmount(ResourceType::Wood, wood);
    const Vec3 hubAt = hub.transform().position(), forgeAt = forge.transform().position();
    const Vec3 between = hubAt + (forgeAt - hubAt) * (2.8f / Distance(hubAt, forgeAt));
    ASSERT_LE(Distance(between, forgeAt), ExchangeForge::kOpenDistance);
    player.transform().SetPosition(between);
    run.RunUntil(1.0);
    ASSERT_TRUE(hub.uiActive());
    ASSERT_TRUE(forge.uiActive());
    Button& upgrade = *hub.upgradeButton;
    ASSERT_TRUE(upgrade.interactable);
    const int level = player.playerData.pickaxeLevel;

    auto* exchange = forge.GetComponentInChildren<ResourceExchangeManager>(true);
    ASSERT_NE(exchange, nullptr);
    const int units = stone / 3 - 1, left = stone - units * 3;  // a few stone short of the price
    exchange->exchangeSlider->SetValue(static_cast<float>(units));
    ASSERT_TRUE(exchange->sellButton->Click());
    ASSERT_EQ(inventory.GetResourceAmount(ResourceType::Stone), left);
    upgrade.Click();  // in the same gap between frames, before the button could follow
    EXPECT_EQ(player.playerData.pickaxeLevel, level);
    EXPECT_EQ(inventory.GetResourceAmount(ResourceType::Stone), left);
    EXPECT_EQ(inventory.GetResourceAmount(ResourceType::Wood), wood);

    run.Step();
    EXPECT_FALSE(upgrade.interactable);
    EXPECT_EQ(hub.resourceTexts[0]->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(hub.resourceTexts[1]->color, (Color{0, 1, 0, 1}));

    // Gathered back while the panel stays open: the button follows without a walk away.
    inventory.AdjustResources(ResourceType::Stone, stone - left);
    run.Step();
    EXPECT_TRUE(upgrade.interactable);
    EXPECT_TRUE(upgrade.Click());
    EXPECT_EQ(player.playerData.pickaxeLevel, level + 1);
    EXPECT_EQ(inventory.GetResourceAmount(ResourceType::Stone), 0);
}

// The scene list of the game: the title loads the game in the background; in the game the info
// menu shows what a resource button selects, and the home button goes back to the title one
// second later, which loads the game again.
TEST(HubsRun, TitleToGameAndBackThroughTheSceneList) {
    SceneList list;
    ASSERT_TRUE(list.Load(kScenes + "SceneList.json").empty());
    SceneHost host(list, 1);
    // The background load still parses on the worker, but swaps in on a fixed frame: the frame
    // counts below then do not hang on how fast the worker is on a busy machine.
    host.SetDeterministicLoads(true);
    ASSERT_TRUE(host.OpenIndex(0).empty());
    auto index = [&] { return host.Current() ? host.Current()->BuildIndex() : -1; };
    auto untilIndex = [&](int wanted) {
        for (int frames = 0; frames < 10 && index() != wanted; ++frames) host.Tick(1.0f / 60);
        return index() == wanted;
    };
    {
        LogCapture log;
        lookup::TheOne<LevelLoader>(*host.Current()).CallOperation("LoadLevel", "one");
        EXPECT_TRUE(log.ContainsSubstring("'one' is not a build index"));
    }
    ASSERT_TRUE(untilIndex(1));
    Scene& game = *host.Current();
    for (const char* name : {"AxeHub", "PlayerHub", "PlankForge"}) EXPECT_NE(game.FindByName(name), nullptr) << name;
    auto* ui = game.Service<UiSystem>();
    for (int i = 0; i < 2; ++i) host.Tick(1.0f / 60);  // the rows are made on the first frame
    ASSERT_TRUE(ui->ClickButtonNamed("Button_Info"));
    ASSERT_TRUE(ui->ClickButtonNamed("Stone UI"));
    EXPECT_EQ(lookup::ComponentOn<Image>(game, "SelectedIcon").sprite, "Stone");
    EXPECT_EQ(lookup::ComponentOn<TextLabel>(game, "SelectedAmount").text, "0");

    // Home only asks; No leaves the game as it was, Yes fades out and starts over from the title.
    GameObject& dialog = *game.FindByName("HomeDialog");
    OpacityGroup& fade = lookup::ComponentOn<OpacityGroup>(game, "Fade");
    ASSERT_TRUE(ui->ClickButtonNamed("Button_Home"));
    EXPECT_TRUE(dialog.activeSelf());
    for (int i = 0; i < 120; ++i) host.Tick(1.0f / 60);
    EXPECT_EQ(index(), 1) << "a question, not a reset";
    EXPECT_EQ(fade.alpha, 0);
    ASSERT_TRUE(ui->ClickButtonNamed("Button_No"));
    EXPECT_FALSE(dialog.activeSelf());
    for (int i = 0; i < 120; ++i) host.Tick(1.0f / 60);
    EXPECT_EQ(index(), 1);

    ASSERT_TRUE(ui->ClickButtonNamed("Button_Home"));
    ASSERT_TRUE(ui->ClickButtonNamed("Button_Yes"));
    EXPECT_FALSE(dialog.activeSelf());
    for (int i = 0; i < 30; ++i) host.Tick(1.0f / 60);
    EXPECT_GT(fade.alpha, 0.3f) << "the screen visibly darkens";
    EXPECT_LT(fade.alpha, 0.7f);
    for (int i = 0; i < 25; ++i) host.Tick(1.0f / 60);
    EXPECT_EQ(index(), 1);
    // The title then loads the game again in the background, which may finish within a frame or
    // two: the title must have been current at some frame.
    bool sawTitle = false;
    for (int i = 0; i < 6; ++i) {
        host.Tick(1.0f / 60);
        sawTitle = sawTitle || index() == 0;
    }
    EXPECT_TRUE(sawTitle);
    EXPECT_TRUE(untilIndex(1));
}

}  // namespace
