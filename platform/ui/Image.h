#pragma once
// A picture on a UI rectangle: one of the scene's named sprites (or none: a plain coloured
// rectangle), tinted by `color`. `fillAmount` in [0, 1] shows part of it: the simple method fills
// from the left edge, the radial method fills clockwise (or counter-clockwise) from the top.
// Needs a UiRect on its object to be drawn.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Enum.h"
#include "platform/util/Math.h"

namespace isles {
enum class FillMethod { Simple, Radial };
}
ISLES_ENUM_NAMES(isles::FillMethod, "Simple", "Radial")

namespace isles {

class Image final : public Behaviour {
    ISLES_COMPONENT(Image)
public:
    std::string sprite;  // a name from the scene's sprites; empty for none
    Color color = Color::White();
    FillMethod fillMethod = FillMethod::Simple;
    bool fillClockwise = true;
    // Whether the image stops pointer hits from reaching widgets beneath it. Off by default so
    // that decorations and fading overlays never swallow clicks.
    bool raycastTarget = false;

    void Reflect(Archive& ar) override {
        Field(ar, "sprite", sprite);
        Field(ar, "color", color);
        Field(ar, "fillMethod", fillMethod);
        Field(ar, "fillClockwise", fillClockwise);
        Field(ar, "fillAmount", fillAmount_);
        Field(ar, "raycastTarget", raycastTarget);
    }

    float fillAmount() const { return Clamp01(fillAmount_); }
    void SetFillAmount(float v) { fillAmount_ = Clamp01(v); }
    bool HasSprite() const { return !sprite.empty(); }

private:
    float fillAmount_ = 1;
};

}  // namespace isles
