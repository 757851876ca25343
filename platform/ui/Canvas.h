#pragma once
// The root of a UI tree. A screen canvas covers the screen: it is laid out at its reference
// resolution, scaled to the real screen by blending the width and height ratios (0 follows the
// width, 1 the height, geometrically in between). Canvas units have their origin at the bottom
// left, y up. A world canvas is a panel in the world: its object's Transform places, turns and
// scales it (the game opens such panels at scale 0.025, so 1 canvas unit is 2.5 cm), and its
// UiRect gives the panel's size around its pivot. Brings its own UiRect when it has none; a
// screen canvas's own rectangle fields are not used (it is always the whole screen).
#include "platform/core/Component.h"
#include "platform/core/Enum.h"
#include "platform/util/Math.h"

namespace isles {
enum class CanvasMode { Screen, World };
}
ISLES_ENUM_NAMES(isles::CanvasMode, "Screen", "World")

namespace isles {

class UiRect;

class Canvas final : public Behaviour {
    ISLES_COMPONENT(Canvas)
public:
    CanvasMode mode = CanvasMode::Screen;
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;  // screen canvases: higher is drawn later, on top

    void Reflect(Archive& ar) override {
        Field(ar, "mode", mode);
        Field(ar, "referenceResolution", referenceResolution);
        Field(ar, "matchWidthOrHeight", matchWidthOrHeight);
        Field(ar, "sortOrder", sortOrder);
    }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Canvas units to screen pixels, for a screen of this size.
    float ScaleFactor(Vec2 screenSize) const;
    // A screen canvas's size in canvas units on the scene's current screen.
    Vec2 ScreenCanvasSize() const;
    UiRect& Rect() const;
    // Whether another canvas lies above this one (then this one is laid out as part of it).
    bool IsNested() const;
};

}  // namespace isles
