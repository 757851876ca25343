#include <gtest/gtest.h>

#include <utility>

#include "UiTestParts.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/OnScreenJoystick.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "platform/util/Log.h"

using namespace isles;
using namespace isles::test;

namespace {

struct ClampCase {
    float min, max, set, expected;
};

TEST(Slider, SettingTheValueClampsBelowToMinimumElseAboveToMaximum) {
    const ClampCase cases[] = {
        {0, 10, 5, 5},   {0, 10, -1, 0},  {0, 10, 11, 10}, {0, 10, 0, 0}, {0, 10, 10, 10},
        // Maximum below minimum: anything at or above the minimum lands on the maximum.
        {1, 0, 5, 0},    {1, 0, 1, 0},    {1, 0, 0.5f, 1},
    };
    Scene scene(1);
    Slider& s = scene.CreateObject("s").AddComponent<Slider>();
    for (const auto& c : cases) {
        s.SetMinValue(-100);
        s.SetMaxValue(100);
        s.SetValueWithoutNotify(-50);
        s.SetMinValue(c.min);
        s.SetMaxValue(c.max);
        s.SetValue(c.set);
        EXPECT_EQ(s.value(), c.expected) << "min " << c.min << " max " << c.max << " set " << c.set;
    }
}

TEST(Slider, ListenersRunOnlyWhenTheValueChangesIncludingThroughNewBounds) {
    Scene scene(1);
    Slider& s = scene.CreateObject("s").AddComponent<Slider>();
    std::vector<float> seen;
    s.AddListener([&](float v) { seen.push_back(v); });
    s.SetMinValue(1);  // value 0 → 1
    s.SetMaxValue(3);
    s.SetValue(3);
    s.SetValue(3);  // unchanged
    s.SetValue(7);  // clamped to 3: unchanged
    s.SetValueWithoutNotify(2);
    s.SetMaxValue(0);  // 2 is above the new maximum
    EXPECT_EQ(seen, (std::vector<float>{1, 3, 0}));
    EXPECT_EQ(s.value(), 0);
}

TEST(Slider, WholeNumbersRoundAndBindingsReceiveTheValue) {
    RegisterProbe();
    Scene scene(1);
    GameObject& target = scene.CreateObject("target");
    Probe& probe = target.AddComponent<Probe>();
    Slider& s = scene.CreateObject("s").AddComponent<Slider>();
    s.SetMaxValue(10);
    s.SetWholeNumbers(true);
    s.Bindings().push_back({Ref<GameObject>(&target), "", "Say", ""});
    s.SetValue(2.6f);
    EXPECT_EQ(s.value(), 3);
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"Say:3"}));
}

class Buttons : public ::testing::Test {
protected:
    void SetUp() override { RegisterProbe(); }
    Scene scene{1};
    GameObject& target = scene.CreateObject("target");
    Probe& probe = target.AddComponent<Probe>();
    Button& button = scene.CreateObject("b").AddComponent<Button>();
};

TEST_F(Buttons, BindingsRunBeforeCodeListenersInOrderAdded) {
    std::vector<std::string> order;
    button.onClick.push_back({Ref<GameObject>(&target), "", "Ping", ""});
    button.onClick.push_back({Ref<GameObject>(&target), "Probe", "Say", "hi"});
    auto first = button.AddListener([&] { order.push_back("first"); });
    button.AddListener([&] { order.push_back("second"); });
    EXPECT_TRUE(button.Click());
    button.RemoveListener(first);
    button.Click();
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"Ping", "Say:hi", "Ping", "Say:hi"}));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "second"}));
}

// A click runs the listeners there when it began: one removed by an earlier listener still runs
// (and is gone next time), one added runs from the next click, and one that removes them all
// (itself included) finishes its click.
TEST_F(Buttons, ListenersChangedDuringAClickTakeEffectFromTheNextClick) {
    std::vector<std::string> order;
    Button::ListenerId second = 0;
    button.AddListener([&] {
        order.push_back("first");
        if (!second) return;
        button.RemoveListener(std::exchange(second, 0));
        button.AddListener([&] { order.push_back("added"); });
    });
    second = button.AddListener([&] { order.push_back("second"); });
    button.Click();
    button.Click();
    button.AddListener([&] {
        button.RemoveAllListeners();
        order.push_back("clear");
    });
    button.Click();
    button.Click();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "first", "added", "first", "added", "clear"}));
}

TEST_F(Buttons, NotInteractableDisabledOrHiddenButtonsIgnoreClicks) {
    int clicks = 0;
    button.AddListener([&] { ++clicks; });
    button.interactable = false;
    EXPECT_FALSE(button.Click());
    button.interactable = true;
    button.SetEnabled(false);
    EXPECT_FALSE(button.Click());
    button.SetEnabled(true);
    button.gameObject().SetActive(false);
    EXPECT_FALSE(button.Click());
    button.gameObject().SetActive(true);
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, ABindingNobodyOffersIsLoggedAndSkipped) {
    LogCapture log;
    Log::SetEcho(false);
    button.onClick.push_back({Ref<GameObject>(&target), "", "Missing", ""});
    button.onClick.push_back({Ref<GameObject>(&target), "Button", "Ping", ""});  // wrong component type
    button.onClick.push_back({Ref<GameObject>(&target), "", "Ping", ""});
    button.Click();
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"Ping"}));
    EXPECT_TRUE(log.Contains("No component on 'target' offers the operation 'Missing'"));
    Log::SetEcho(true);
}

// A 1080×1920 screen canvas shown on a 540×960 screen: canvas units are half a pixel.
class ScreenUi : public ::testing::Test {
protected:
    void SetUp() override {
        scene.GetInput().SetScreenSize(540, 960);
        canvas.gameObject().AddComponent<OpacityGroup>();
    }
    Button& MakeButton(const char* name, Transform& parent, Vec2 pos, Vec2 size) {
        GameObject& go = scene.CreateObject(name, &parent);
        CornerRect(go, pos, size);
        Button& b = go.AddComponent<Button>();
        b.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    void Tap(Vec2 p) {
        Input& in = scene.GetInput();
        in.SetPointerPosition(p);
        in.SetPointerButton(true);
        in.SetPointerButton(false);
        scene.Tick(0.02f);
    }
    Scene scene{1};
    Canvas& canvas = scene.CreateObject("canvas").AddComponent<Canvas>();
    UiSystem& ui = *scene.Service<UiSystem>();
    std::vector<std::string> clicks;
};

TEST_F(ScreenUi, ReferenceLayoutScalesToTheScreenWithYUpInCanvasUnits) {
    Button& b = MakeButton("b", canvas.transform(), {100, 200}, {200, 100});
    // Canvas x 100..300, y 200..300 → pixels x 50..150, y (from the top) 810..860.
    ASSERT_TRUE(ui.ScreenCenter(*b.GetComponent<UiRect>()));
    EXPECT_EQ(*ui.ScreenCenter(*b.GetComponent<UiRect>()), Vec2(100, 835));
    EXPECT_EQ(ui.HitTest({51, 811}).widget, &b);
    EXPECT_EQ(ui.HitTest({149, 859}).widget, &b);
    EXPECT_FALSE(ui.HitTest({49, 835}));
    EXPECT_FALSE(ui.HitTest({100, 805}));
    // Stretched anchors resolve against the screen-sized canvas.
    UiRect& bar = scene.CreateObject("bar", &canvas.transform()).AddComponent<UiRect>();
    bar.anchorMin = {0, 0};
    bar.anchorMax = {1, 0};
    bar.size = {-80, 50};
    EXPECT_FLOAT_EQ(bar.Width(), 1000);
}

TEST_F(ScreenUi, TopmostWidgetTakesTheHitAndGroupsThatLetInputThroughAreSkipped) {
    Button& under = MakeButton("under", canvas.transform(), {0, 0}, {400, 400});
    GameObject& panel = scene.CreateObject("panel", &canvas.transform());
    CornerRect(panel, {0, 0}, {400, 400});
    OpacityGroup& group = panel.AddComponent<OpacityGroup>();
    Button& over = MakeButton("over", panel.transform(), {100, 100}, {100, 100});
    Vec2 p = *ui.ScreenCenter(*over.GetComponent<UiRect>());

    EXPECT_EQ(ui.HitTest(p).widget, &over);  // the later sibling's subtree lies on top
    group.blocksInput = false;
    EXPECT_EQ(ui.HitTest(p).widget, &under);
    EXPECT_FALSE(ui.ClickButton(over));  // scripts click as users do
    group.blocksInput = true;
    group.alpha = 0.5f;
    canvas.GetComponent<OpacityGroup>()->alpha = 0.5f;
    std::vector<UiElement> layout;
    ui.Layout(canvas, layout);
    ASSERT_EQ(layout.back().rect, over.GetComponent<UiRect>());
    EXPECT_FLOAT_EQ(layout.back().alpha, 0.25f);
    // A panel scaled to nothing (closed by a scale tween) has no area left to hit.
    panel.transform().SetLocalScale({0, 0, 0});
    EXPECT_EQ(ui.HitTest(p).widget, &under);
}

TEST_F(ScreenUi, PointerClicksNeedPressAndReleaseOnTheSameButton) {
    Button& a = MakeButton("a", canvas.transform(), {0, 0}, {200, 200});
    Button& b = MakeButton("b", canvas.transform(), {400, 0}, {200, 200});
    Vec2 pa = *ui.ScreenCenter(*a.GetComponent<UiRect>());
    Vec2 pb = *ui.ScreenCenter(*b.GetComponent<UiRect>());
    Tap(pa);  // press and release within one frame
    Input& in = scene.GetInput();
    in.SetPointerPosition(pa);
    in.SetPointerButton(true);
    scene.Tick(0.02f);
    in.SetPointerPosition(pb);
    in.SetPointerButton(false);
    scene.Tick(0.02f);  // released elsewhere: no click
    in.SetTouches({{3, pb, TouchPhase::Began}});
    scene.Tick(0.02f);
    in.SetTouches({{3, pb, TouchPhase::Ended}});
    scene.Tick(0.02f);
    b.interactable = false;
    Tap(pb);
    EXPECT_EQ(clicks, (std::vector<std::string>{"a", "b"}));
}

TEST_F(ScreenUi, SliderFollowsADragAlongItsRectangle) {
    GameObject& go = scene.CreateObject("slider", &canvas.transform());
    CornerRect(go, {100, 100}, {400, 40});  // canvas x 100..500
    Slider& s = go.AddComponent<Slider>();
    s.SetMaxValue(4);
    Input& in = scene.GetInput();
    in.SetPointerPosition({100, 900});  // canvas x 200: a quarter along
    in.SetPointerButton(true);
    scene.Tick(0.02f);
    EXPECT_FLOAT_EQ(s.value(), 1);
    in.SetPointerPosition({400, 300});  // far right, off the slider: still dragging, clamped
    scene.Tick(0.02f);
    EXPECT_FLOAT_EQ(s.value(), 4);
}

// A progress bar is a slider that only shows: a drag over it moves nothing and reaches whatever
// lies beneath it, here a button.
TEST_F(ScreenUi, ASliderThatIsNotInteractableIgnoresDragsAndLetsThePressThrough) {
    GameObject& under = scene.CreateObject("under", &canvas.transform());
    CornerRect(under, {100, 100}, {400, 40});
    Button& b = under.AddComponent<Button>();
    int clicks = 0;
    b.AddListener([&] { ++clicks; });
    GameObject& go = scene.CreateObject("bar", &canvas.transform());
    CornerRect(go, {100, 100}, {400, 40});
    Slider& s = go.AddComponent<Slider>();
    s.SetMaxValue(20);
    s.interactable = false;
    Input& in = scene.GetInput();
    in.SetPointerPosition({100, 900});
    in.SetPointerButton(true);
    scene.Tick(0.02f);
    in.SetPointerPosition({240, 900});
    scene.Tick(0.02f);
    in.SetPointerButton(false);
    in.SetPointerPosition({100, 900});
    scene.Tick(0.02f);
    EXPECT_EQ(s.value(), 0);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScreenUi, JoystickTakesDragsThenKeysThenScriptAxes) {
    GameObject& go = scene.CreateObject("stick", &canvas.transform());
    CornerRect(go, {0, 0}, {400, 400});  // centre at canvas (200, 200): pixels (100, 860)
    OnScreenJoystick& stick = go.AddComponent<OnScreenJoystick>();
    Input& in = scene.GetInput();

    stick.SetAxes(0.3f, -2);
    scene.Tick(0.02f);
    EXPECT_EQ(stick.Direction(), Vec2(0.3f, -1));

    in.SetTouches({{1, {100, 860}, TouchPhase::Began}});
    scene.Tick(0.02f);
    EXPECT_EQ(stick.Direction(), Vec2(0, 0));
    in.SetTouches({{1, {150, 860}, TouchPhase::Moved}});  // half the knob radius to the right
    scene.Tick(0.02f);
    EXPECT_FLOAT_EQ(stick.Horizontal(), 0.5f);
    EXPECT_FLOAT_EQ(stick.Vertical(), 0);
    in.SetTouches({{1, {100, 0}, TouchPhase::Moved}});  // far up: capped at length 1
    scene.Tick(0.02f);
    EXPECT_FLOAT_EQ(stick.Vertical(), 1);
    in.SetTouches({});  // finger lost
    in.PressKey("d");
    in.PressKey("up");
    scene.Tick(0.02f);
    EXPECT_EQ(stick.Direction(), Vec2(1, 1));
    in.ReleaseKey("d");
    in.ReleaseKey("up");
    scene.Tick(0.02f);
    EXPECT_EQ(stick.Direction(), Vec2(0.3f, -1));
}

TEST(WorldUi, PanelsInTheWorldAreHitThroughTheMainCamera) {
    Scene scene(1);
    scene.GetInput().SetScreenSize(1000, 1000);
    GameObject& camGo = scene.CreateObject("camera");
    camGo.transform().SetPosition({0, 0, -10});
    camGo.AddComponent<Camera>().isMain = true;
    GameObject& panel = scene.CreateObject("panel");
    panel.transform().SetPosition({0, 0, 0});
    panel.transform().SetLocalScale({0.025f, 0.025f, 0.025f});
    Canvas& canvas = panel.AddComponent<Canvas>();
    canvas.mode = CanvasMode::World;
    canvas.Rect().size = {400, 400};  // 10 m wide around the panel's origin
    GameObject& bgo = scene.CreateObject("button", &panel.transform());
    UiRect& r = bgo.AddComponent<UiRect>();
    r.anchoredPosition = {100, 0};  // 2.5 m right of the centre
    r.size = {40, 40};
    Button& b = bgo.AddComponent<Button>();
    int clicks = 0;
    b.AddListener([&] { ++clicks; });
    UiSystem& ui = *scene.Service<UiSystem>();

    auto center = ui.ScreenCenter(r);
    ASSERT_TRUE(center);
    // 2.5 m right at 10 m, 60° field of view: tan = 0.25 / tan(30°) of the half screen.
    EXPECT_NEAR(center->x, 500 + 500 * 0.25f / std::tan(30 * kDeg2Rad), 0.01f);
    EXPECT_NEAR(center->y, 500, 0.01f);
    EXPECT_TRUE(ui.ClickAt(*center));
    EXPECT_FALSE(ui.ClickAt({500, 500}));  // the panel's centre has no button
    camGo.GetComponent<Camera>()->isMain = false;
    EXPECT_FALSE(ui.ClickAt(*center));  // no main camera, no world hits
    EXPECT_EQ(clicks, 1);
}

}  // namespace

// A rectangle keeps the answer to "is there a canvas on my object": it must notice a canvas that
// arrives after it was first asked, and one that is removed again.
TEST_F(ScreenUi, ARectFollowsACanvasAddedToOrRemovedFromItsObject) {
    GameObject& go = scene.CreateObject("panel");
    UiRect& rect = go.AddComponent<UiRect>();
    rect.size = {300, 200};
    EXPECT_FLOAT_EQ(rect.Width(), 300);
    Canvas& own = go.AddComponent<Canvas>();  // now a root screen canvas: as wide as the screen
    const float screenWidth = own.ScreenCanvasSize().x;
    ASSERT_NE(screenWidth, 300);
    EXPECT_FLOAT_EQ(rect.Width(), screenWidth);
    EXPECT_FLOAT_EQ(rect.Height(), own.ScreenCanvasSize().y);
    scene.Destroy(own);
    scene.Tick(0.02f);
    EXPECT_FLOAT_EQ(rect.Width(), 300);
    EXPECT_FLOAT_EQ(rect.Height(), 200);
}
