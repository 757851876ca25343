/*
 * Registers canvases with the UiSystem while they are enabled and works out a screen canvas's size
 * in its own units by dividing the screen's pixels by a scale factor.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/SceneContext.h"
#include "platform/input/Input.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace isles {

void Canvas::Awake() {
    if (!GetComponent<UiRect>()) gameObject().AddComponent<UiRect>();
}

void Canvas::OnEnable() {
    if (auto* ui = scene().Service<UiSystem>()) ui->Register(*this);
}

void Canvas::OnDisable() {
    if (auto* ui = scene().Service<UiSystem>()) ui->Unregister(*this);
}

float Canvas::ScaleFactor(Vec2 screen) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    // Blending logarithms gives a geometric mean: with a 1080 x 1920 reference, a 2160 x 1920
    // screen has ratios 2 and 1, and a match of 0.5 gives 2^0.5, about 1.41.
    return std::exp2(Lerp(lw, lh, Clamp01(matchWidthOrHeight)));
}

Vec2 Canvas::ScreenCanvasSize() const {
    Input& in = scene().GetInput();
    Vec2 screen{in.screenWidth(), in.screenHeight()};
    return screen / ScaleFactor(screen);
}

UiRect& Canvas::Rect() const {
    UiRect* r = GetComponent<UiRect>();
    if (!r) r = &gameObject().AddComponent<UiRect>();
    return *r;
}

bool Canvas::IsNested() const {
    // The search starts at the parent so that a canvas does not find itself.
    Transform* p = transform().parent();
    return p && p->gameObject().GetComponentInParent<Canvas>() != nullptr;
}

}  // namespace isles
