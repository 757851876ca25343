#pragma once
// The scene's UI service. Before the components' updates of every frame it turns Input's pointer
// and touches into presses, drags and clicks on the topmost widget under them, and feeds the
// keys to the on-screen sticks. Scripts, bots and tests click with ClickButton / ClickAt and find
// where a widget is on the screen with ScreenCenter; the client draws from Layout.
//
// Screen canvases come first (highest sortOrder on top; among equals the later one), then world
// canvases, nearest to the main camera first. Inside a canvas later siblings lie on top, and a
// child on top of its parent. Buttons, sliders, sticks and images marked raycastTarget take hits;
// an opacity group with blocksInput off lets hits through its whole subtree. A click is a press
// and a release over the same button; a press and release in one frame counts.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/SceneContext.h"
#include "platform/core/SceneSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/OnScreenJoystick.h"
#include "platform/ui/UiRect.h"

namespace isles {

class Slider;

// One laid-out element of a canvas: its own rectangle and how it maps into canvas units.
struct UiElement {
    GameObject* object = nullptr;
    UiRect* rect = nullptr;
    Affine2 toCanvas;
    Rect2 local;
    float alpha = 1;         // product of the opacity groups on it and above it
    bool takesInput = true;  // no group above it turns input off
};

struct UiHit {
    Component* widget = nullptr;  // Button, Slider, OnScreenJoystick or a raycastTarget Image
    UiRect* rect = nullptr;
    Canvas* canvas = nullptr;
    Vec2 local;  // the point in the widget's own rectangle space
    explicit operator bool() const { return widget != nullptr; }
};

class UiSystem final : public SceneSystem {
public:
    explicit UiSystem(SceneContext& scene) : scene_(scene) {}

    void Tick() override;

    // Screen points are pixels from the top-left corner, y down (Input's convention).
    UiHit HitTest(Vec2 screenPoint);
    // Clicks the button under the point, as a tap would; false when no interactable button is hit.
    bool ClickAt(Vec2 screenPoint);
    // Clicks as a user would: nothing happens when the button is not interactable, inactive or
    // under a group that lets input through.
    bool ClickButton(Button& button);
    // The first active button on an object of that name.
    Button* FindButton(std::string_view objectName) const;
    bool ClickButtonNamed(std::string_view objectName);
    // Told of each click made through ClickButton (a driver's press: script, bot, test) just
    // before it goes through (done = false) and just after (done = true); a pointer's or
    // finger's click is not a driver's and is not told.
    void SetClickListener(std::function<void(Button&, bool done)> listener) { clickListener_ = std::move(listener); }
    // Centre of an element's rectangle on the screen; empty when it is not under a canvas (or a
    // world canvas without a main camera in front of it).
    std::optional<Vec2> ScreenCenter(const UiRect& rect);

    // Layout, for the client and for hit-testing.
    Vec2 ScreenSize() const;
    std::vector<Canvas*> ScreenCanvases() const;  // back to front
    std::vector<Canvas*> WorldCanvases() const;
    void Layout(Canvas& canvas, std::vector<UiElement>& out);
    Vec2 CanvasToScreen(const Canvas& canvas, Vec2 canvasPoint) const;  // screen canvases
    Camera* MainCamera() const;

    // Registration, from the components' OnEnable / OnDisable.
    void Register(Canvas& c);
    void Unregister(Canvas& c);
    void Register(Camera& c);
    void Unregister(Camera& c);
    void Register(OnScreenJoystick& j);
    void Unregister(OnScreenJoystick& j);

private:
    struct Press {
        int pointer;
        Ref<Component> widget;
    };
    static constexpr int kMouse = -1;

    Rect2 RootRect(Canvas& c) const;
    void Walk(Transform& t, const Affine2& toCanvas, const Rect2& parentRect, float alpha, bool input,
              std::vector<UiElement>& out);
    static Component* WidgetOn(GameObject& go);
    UiHit HitInCanvas(Canvas& canvas, Vec2 canvasPoint);
    // Where a screen point falls on a canvas, in canvas units; empty when it misses the panel plane.
    std::optional<Vec2> ScreenToCanvas(Canvas& canvas, Vec2 screen, float* distance = nullptr) const;
    // Maps an element's own space into its root canvas; false when it is not under a canvas.
    bool PathToCanvas(const GameObject& go, Canvas*& canvas, Affine2& toCanvas, Rect2& own);
    bool ScreenToWidget(Component& widget, Vec2 screen, Vec2& local, Rect2& own);

    void PointerDown(int pointer, Vec2 screen);
    void PointerMove(int pointer, Vec2 screen);
    void PointerUp(int pointer, Vec2 screen, bool cancelled);
    Press* FindPress(int pointer);
    void FeedKeys();

    SceneContext& scene_;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<Camera>> cameras_;
    std::vector<Ref<OnScreenJoystick>> joysticks_;
    std::vector<Press> presses_;
    std::function<void(Button&, bool)> clickListener_;
};

}  // namespace isles
