/*
 * Exercises a forge that turns one resource into another through a panel with a slider, two labels
 * and a sell button. The slider counts units to buy, and each costs exchangeRate units of the
 * source. Amounts pass from the inventory to the panel frame by frame, so the tests step a known
 * number of frames between changing something and reading it. Further tests cover which resource
 * types win, the distance at which the panel opens, and rates that cannot be used.
 */
#include <gtest/gtest.h>

#include "ExchangeForge.h"
#include "IconRegistryRig.h"
#include "PlayerManager.h"
#include "ResourceExchangeManager.h"
#include "ResourceSystem.h"
#include "ResourceUIManager.h"
#include "StepFrames.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "platform/util/Log.h"

using namespace isles;

namespace {

// A player 20 units away, an inventory, a registry with Wood and Planks icons, and a forge at the
// origin (Wood to Planks) whose panel was set to Stone and Iron in the scene. The forge is built
// inactive and switched on at the end, the way a scene file wakes its objects.
struct ForgeRig {
    // The forge comes last because it wakes at the end of BuildForge, when the player, the icons
    // and the inventory must already exist.
    explicit ForgeRig(int rate = 3) {
        player = &scene.CreateObject("Player");
        player->AddComponent<PlayerManager>().player = player;
        // Far outside the opening distance of five, so the panel begins closed.
        player->transform().SetPosition({20, 0, 0});
        AddIconRegistry(scene, {ResourceType::Wood, ResourceType::Planks});
        inventory = &scene.CreateObject("Inventory").AddComponent<ResourceSystem>();
        BuildForge(rate);
    }

    // The default step of 0.125 is exact in binary, so the steps add up without rounding: 0.25 s
    // is two frames and 0.5 s is four.
    void Run(float seconds, float dt = 0.125f) {
        game_test::StepFrames(scene, seconds, dt);
    }
    // The inventory starts empty on its first frame; after that one frame reads the amount and
    // the next sets the slider's maximum from it.
    void Hold(int wood) {
        Run(0.125f);
        inventory->SetResourceAmount(ResourceType::Wood, wood);
        Run(0.25f);
    }
    int Held(ResourceType t) { return inventory->GetResourceAmount(t); }
    // What is kept comes first, then what is bought.
    std::pair<std::string, std::string> Labels() { return {source->text, target->text}; }

    Scene scene{3};
    GameObject* player = nullptr;
    ResourceSystem* inventory = nullptr;
    ExchangeForge* forge = nullptr;
    ResourceExchangeManager* exchange = nullptr;
    GameObject* panel = nullptr;
    TextLabel* source = nullptr;
    TextLabel* target = nullptr;
    Image* sourceImage = nullptr;
    Image* targetImage = nullptr;
    Slider* slider = nullptr;
    Button* sell = nullptr;

private:
    void BuildForge(int rate) {
        GameObject& go = scene.CreateObject("PlankForge");
        go.SetActive(false);
        forge = &go.AddComponent<ExchangeForge>();
        forge->sourceResourceType = ResourceType::Wood;
        forge->targetResourceType = ResourceType::Planks;
        panel = &scene.CreateObject("Exchanger", &go.transform());
        // The size of the open panel. The opening test expects exactly this scale near the forge
        // and 0 away from it.
        panel->transform().SetLocalScale({0.025f, 0.025f, 0.025f});
        forge->exchangerUI = panel;
        forge->canvas = &panel->AddComponent<OpacityGroup>();
        exchange = &panel->AddComponent<ResourceExchangeManager>();
        // Chosen to differ from the forge's Wood and Planks, so that a test can see the forge's
        // types replace them.
        exchange->sourceResourceType = ResourceType::Stone;
        exchange->targetResourceType = ResourceType::Iron;
        exchange->exchangeRate = rate;
        // The chained assignments give the panel and the rig the same object, so tests read the
        // very label the exchange writes.
        exchange->sourceAmountText = source = &Part<TextLabel>("SourceAmount");
        exchange->targetAmountText = target = &Part<TextLabel>("TargetAmount");
        exchange->sourceResourceImage = sourceImage = &Part<Image>("SourceIcon");
        exchange->targetResourceImage = targetImage = &Part<Image>("TargetIcon");
        exchange->displayImage = &Part<Image>("DisplayIcon");
        exchange->exchangeSlider = slider = &Part<Slider>("Slider");
        exchange->sellButton = sell = &Part<Button>("Button_Sell");
        // Panel and parts are children of this object, so they wake here too, after the rate and
        // the references are set.
        go.SetActive(true);
    }

    template <class T>
    T& Part(const char* name) {
        // Creates a new child of the panel, so panel must be assigned before the first call.
        return scene.CreateObject(name, &panel->transform()).AddComponent<T>();
    }
};

// An amount held and a slider position, with the two texts expected at a rate of 3. Holding 10
// with the slider at 3 costs 9, which keeps "1" and gets "3".
struct LabelCase {
    int held;
    float slider;
    const char* keep;
    const char* get;
};

TEST(ResourceExchange, LabelsShowWhatIsKeptAndWhatIsBought) {
    // A slider between two units counts as the lower one: 2.5 buys 2 and keeps 10 - 6 = 4. Large
    // amounts are cut and not rounded: 1500 - 3 = 1497 shows as 1.49K, where rounding would give
    // 1.50K.
    const LabelCase cases[] = {
        {10, 1, "7", "1"},
        {10, 3, "1", "3"},
        {10, 2.5f, "4", "2"},
        {1500, 500, "0", "500"},
        {1500, 1, "1.49K", "1"},
        // Fewer units than the rate: the maximum (0) is below the minimum; nothing can be bought.
        {2, 1, "2", "0"},
        {0, 1, "0", "0"},
    };
    for (const auto& c : cases) {
        ForgeRig rig;
        rig.Hold(c.held);
        EXPECT_EQ(rig.slider->minValue(), 1);
        // The maximum is the number of whole units that can be paid for: 10 / 3 gives 3, and 2 / 3
        // gives 0.
        EXPECT_EQ(rig.slider->maxValue(), std::floor(c.held / 3.0f)) << c.held;
        rig.slider->SetValue(c.slider);
        // The labels follow the slider on the next frame.
        rig.Run(0.125f);
        EXPECT_EQ(rig.Labels(), std::make_pair(std::string(c.keep), std::string(c.get)))
            << c.held << " held, slider " << c.slider;
    }
}

TEST(ResourceExchange, SellingTradesAndSetsTheSliderBack) {
    ForgeRig rig;
    rig.Hold(10);
    rig.slider->SetValue(3);
    EXPECT_TRUE(rig.sell->Click());
    EXPECT_EQ(rig.Held(ResourceType::Wood), 1);
    EXPECT_EQ(rig.Held(ResourceType::Planks), 3);
    // No frame has run since the click, so the sale itself refreshes the maximum and the labels.
    // One wood is left, which pays for nothing at a rate of 3.
    EXPECT_EQ(rig.slider->maxValue(), 0);
    EXPECT_EQ(rig.Labels(), std::make_pair(std::string("1"), std::string("0")));
    rig.Run(0.5f);
    EXPECT_EQ(rig.Labels(), std::make_pair(std::string("1"), std::string("0")));
    rig.sell->Click();
    EXPECT_EQ(rig.Held(ResourceType::Wood), 1);
    EXPECT_EQ(rig.Held(ResourceType::Planks), 3);

    // Enough again: the maximum follows and the slider starts from its minimum.
    rig.inventory->AdjustResources(ResourceType::Wood, 8);
    // Now 1 + 8 = 9 wood are held. One frame reads that amount and the next raises the maximum to
    // 9 / 3 = 3.
    rig.Run(0.25f);
    EXPECT_EQ(rig.slider->maxValue(), 3);
    EXPECT_EQ(rig.slider->value(), 1);
    // One unit costs 3, so 9 - 3 = 6 are kept.
    EXPECT_EQ(rig.Labels(), std::make_pair(std::string("6"), std::string("1")));
}

// A sale that costs exactly what is held goes through and leaves nothing.
TEST(ResourceExchange, SellingExactlyWhatIsHeldTrades) {
    ForgeRig rig;
    // Nine is exactly three units at a rate of 3, the edge at which the cost equals the holding.
    rig.Hold(9);
    rig.slider->SetValue(3);
    EXPECT_TRUE(rig.sell->Click());
    EXPECT_EQ(rig.Held(ResourceType::Wood), 0);
    EXPECT_EQ(rig.Held(ResourceType::Planks), 3);
}

// The test of what the player can pay uses the amount the last frame read.
TEST(ResourceExchange, AskingForMoreThanIsHeldSellsNothing) {
    ForgeRig rig;
    rig.Hold(10);
    rig.slider->SetValue(3);
    rig.inventory->AdjustResources(ResourceType::Wood, -5);
    // A single frame reads the new amount of 5 but does not lower the maximum yet, so the slider
    // still asks for 3 units at a cost of 9.
    rig.Run(0.125f);
    EXPECT_EQ(rig.slider->value(), 3);
    // The kept amount stops at 0 where 5 - 9 would be negative, and the bought amount shows the
    // single unit that 5 wood can pay for.
    EXPECT_EQ(rig.Labels(), std::make_pair(std::string("0"), std::string("1")));
    rig.sell->Click();
    EXPECT_EQ(rig.Held(ResourceType::Wood), 5);
    EXPECT_EQ(rig.Held(ResourceType::Planks), 0);
}

TEST(ResourceExchange, TheForgesResourcesWinOverThePanels) {
    ForgeRig rig;
    rig.Run(0.125f);
    EXPECT_EQ(rig.exchange->sourceResourceType, ResourceType::Wood);
    EXPECT_EQ(rig.exchange->targetResourceType, ResourceType::Planks);
    EXPECT_EQ(rig.sourceImage->sprite, "WoodSprite");
    EXPECT_EQ(rig.targetImage->sprite, "PlanksSprite");
    // The display image shows the resource being made, not the one being spent.
    EXPECT_EQ(rig.exchange->displayImage->sprite, "PlanksSprite");
}

TEST(ResourceExchange, ThePanelOpensWithinFiveUnits) {
    ForgeRig rig;
    rig.Run(0.5f);
    EXPECT_FLOAT_EQ(rig.panel->transform().localScale().x, 0);
    EXPECT_FLOAT_EQ(rig.forge->canvas->alpha, 0);
    // The distance is exactly 5 (3, 4, 5 triangle), so the limit itself still opens the panel. The
    // later z of 4.01 gives about 5.008 and closes it.
    rig.player->transform().SetPosition({3, 0, 4});
    rig.Run(0.5f);
    EXPECT_TRUE(rig.forge->uiActive());
    EXPECT_FLOAT_EQ(rig.panel->transform().localScale().x, 0.025f);
    EXPECT_FLOAT_EQ(rig.forge->canvas->alpha, 1);
    rig.player->transform().SetPosition({3, 0, 4.01f});
    rig.Run(0.5f);
    EXPECT_FALSE(rig.forge->uiActive());
    EXPECT_FLOAT_EQ(rig.panel->transform().localScale().x, 0);
}

TEST(ResourceExchange, ARateBelowOneIsReportedOnceAndExchangesNothing) {
    for (int rate : {0, -2}) {
        // Created before the rig, so it also catches what is logged while the forge wakes.
        LogCapture log;
        ForgeRig rig(rate);
        rig.Hold(10);
        rig.slider->SetValue(1);
        // Four more frames, so that an error repeated on every frame would show in the count.
        rig.Run(0.5f);
        EXPECT_EQ(rig.Labels(), std::make_pair(std::string("10"), std::string("0"))) << rate;
        rig.sell->Click();
        EXPECT_EQ(rig.Held(ResourceType::Wood), 10);
        EXPECT_EQ(rig.Held(ResourceType::Planks), 0);
        int errors = 0;
        // The comparison adds 1 or 0. Errors of other kinds count as well, so the expected 1 also
        // means nothing else went wrong.
        for (auto& l : log.Lines()) errors += l.level == LogLevel::Error;
        EXPECT_EQ(errors, 1) << rate;
        EXPECT_TRUE(log.ContainsSubstring("exchangeRate " + std::to_string(rate) + " must be at least 1"));
    }
}

}  // namespace
