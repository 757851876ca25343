/*
 * Builds a small scene from JSON text and checks that what the text says shows up in live
 * components and in how they behave. The text is parsed into a document, the document is built
 * into the scene, and both steps report problems as a list of strings. The checks then go from
 * plain fields to behaviour: a click that reaches another object, an animator event that calls
 * back into its own object, and a template copy that runs its own state machine. Probe records the
 * calls, so the order of ticks and clicks decides what its list holds.
 */
#include <gtest/gtest.h>

#include "UiTestParts.h"
#include "platform/animation/Animator.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Image.h"
#include "platform/ui/LineRenderer.h"
#include "platform/ui/OnScreenJoystick.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"

using namespace isles;
using namespace isles::test;

namespace {

// A HUD with a button bound to an operation of a shop whose animator calls the same component;
// a panel copied from a template keeps its controller and bindings.
const char* kScene = R"({
  "sprites": [{"name": "Wood", "color": [0.6, 0.4, 0.2], "glyph": "W"}],
  "templates": [
    {"id": "panel", "name": "Panel", "components": [
      {"type": "Probe"},
      {"type": "Animator", "controller": {
        "parameters": [{"name": "Start", "type": "Trigger"}],
        "states": [{"name": "Hidden", "clip": {"length": 1, "loop": true}},
                   {"name": "Shown", "clip": {"length": 0.5, "events": [{"time": 0.2, "operation": "Say", "argument": "shown"}]}}],
        "transitions": [{"trigger": "Start", "to": "Shown"}]}}]}
  ],
  "objects": [
    {"id": "cam", "name": "Main Camera", "position": [0, 10, -8],
     "components": [{"type": "Camera", "isMain": true, "fieldOfView": 50}]},
    {"id": "hud", "name": "HUD", "components": [
      {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0},
      {"type": "OpacityGroup", "alpha": 0.5}],
     "children": [
      {"id": "buy", "name": "Buy", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [40, 40], "size": [200, 100]},
        {"type": "Image", "sprite": "Wood", "fillMethod": "Radial", "fillAmount": 1.5},
        {"type": "Button", "onClick": [{"target": "shop", "operation": "Say", "argument": "buy"}]}]},
      {"id": "amount", "name": "Amount", "components": [
        {"type": "UiRect"}, {"type": "Slider", "minValue": 1, "maxValue": 3, "value": 7}]},
      {"id": "label", "name": "Label", "components": [
        {"type": "UiRect"}, {"type": "TextLabel", "text": "Gold", "alignment": "Left", "fontSize": 48}]},
      {"id": "stick", "name": "Stick", "components": [
        {"type": "UiRect", "size": [300, 300]}, {"type": "OnScreenJoystick", "floating": true}]}]},
    {"id": "shop", "name": "Shop", "components": [
      {"type": "Probe"},
      {"type": "Animator", "controller": {
        "parameters": [{"name": "Enemy", "type": "Float"}],
        "states": [{"name": "Idle", "clip": {"length": 1, "loop": true,
                                             "events": [{"time": 0.5, "operation": "Ping"}]}}]}},
      {"type": "LineRenderer", "points": [[0, 0, 0], [1, 2, 3]], "width": 0.2}]}
  ]
})";

TEST(UiSceneFile, WidgetsCameraAnimatorsAndLinesLoadThroughTheirFieldLists) {
    // Must come before BuildScene, because the scene text names Probe as a component type.
    RegisterProbe();
    Scene scene(1);
    scene.GetInput().SetScreenSize(1080, 1920);
    nlohmann::json doc;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseSceneText(kScene, "ui.json", doc, errors));
    errors = BuildScene(scene, doc, "ui.json");
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // messages themselves.
    ASSERT_EQ(errors, std::vector<std::string>{});

    auto* image = scene.FindByName("Buy")->GetComponent<Image>();
    EXPECT_EQ(image->sprite, "Wood");
    EXPECT_EQ(image->fillMethod, FillMethod::Radial);
    // The text asks for 1.5, and the slider below for 7 in a range of 1 to 3; loading clamps both,
    // to 1 and to 3.
    EXPECT_EQ(image->fillAmount(), 1);
    EXPECT_EQ(scene.FindByName("Amount")->GetComponent<Slider>()->value(), 3);
    EXPECT_EQ(scene.FindByName("Label")->GetComponent<TextLabel>()->alignment, TextAlign::Left);
    EXPECT_TRUE(scene.FindByName("Stick")->GetComponent<OnScreenJoystick>()->floating);
    EXPECT_EQ(scene.FindByName("Shop")->GetComponent<LineRenderer>()->GetPosition(1), Vec3(1, 2, 3));
    ASSERT_NE(Camera::Main(scene), nullptr);
    EXPECT_EQ(Camera::Main(scene)->fieldOfView, 50);

    UiSystem& ui = *scene.Service<UiSystem>();
    auto buy = ui.ScreenCenter(*scene.FindByName("Buy")->GetComponent<UiRect>());
    ASSERT_TRUE(buy);
    // The screen has the canvas's reference size, so one unit is one pixel. The centre is x = 40 +
    // 200 / 2 = 140 and 40 + 100 / 2 = 90 up from the bottom; screen y counts from the top, giving
    // 1920 - 90 = 1830.
    EXPECT_EQ(*buy, Vec2(140, 1830));
    EXPECT_TRUE(ui.ClickAt(*buy));
    auto* shop = scene.FindByName("Shop")->GetComponent<Probe>();
    EXPECT_EQ(shop->calls, (std::vector<std::string>{"Say:buy"}));
    // Six ticks bring the looping one-second clip to about 0.6, past its event at 0.5. The click
    // has already left "Say:buy" in the list, so only the last entry is compared.
    for (int i = 0; i < 6; ++i) scene.Tick(0.1f);
    EXPECT_EQ(shop->calls.back(), "Ping");

    GameObject* tmpl = nullptr;
    // The template is looked up by its flag as well as its name, so an ordinary object called
    // Panel would not be picked.
    for (GameObject* g : scene.AllObjects())
        if (g->IsTemplate() && g->name == "Panel") tmpl = g;
    ASSERT_NE(tmpl, nullptr);
    GameObject* panel = scene.Instantiate(*tmpl);
    ASSERT_NE(panel, nullptr);
    auto* anim = panel->GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    anim->SetTrigger("Start");
    for (int i = 0; i < 5; ++i) scene.Tick(0.1f);
    // Half a second passes the event at 0.2 of the Shown clip, which does not loop, so the call
    // appears exactly once. The list belongs to the copy's own Probe, which shows that the copied
    // animator calls the copy's component.
    EXPECT_EQ(panel->GetComponent<Probe>()->calls, (std::vector<std::string>{"Say:shown"}));
}

}  // namespace
