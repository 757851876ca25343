/*
 * Turns anchors, pivot, size and the object's transform into sizes and 2D maps for layout.
 * LocalRect and ToParent work from a parent size or rectangle the caller supplies, while Width and
 * Height climb the parent chain themselves. That climb ends at an element whose anchors coincide
 * on the axis, or at a root screen canvas, which answers with the screen's size.
 */
#include "platform/ui/UiRect.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace isles {

// The out argument must not be this same object, because the fields are still read after out is
// partly written. For a scale of 2 with tx 10, out gets a scale of 0.5 and tx -5.
bool Affine2::Inverse(Affine2& out) const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return false;
    float inv = 1.0f / det;
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

UiRect* UiRect::ParentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponentInParent<UiRect>() : nullptr;
}

const Canvas* UiRect::OwnCanvas() const {
    const auto& list = gameObject().Components();
    RefBase last(list.empty() ? nullptr : list.back().get());
    // Neither test is enough alone: removing one component and adding another keeps the count, and
    // removing an earlier one keeps the last.
    if (list.size() != seenCount_ || !(last == seenLast_)) {
        canvas_ = GetComponent<Canvas>();
        seenCount_ = list.size();
        seenLast_ = last;
    }
    return canvas_.Get();
}

namespace {
// A root screen canvas is as big as the screen, whatever its own rectangle says.
const Canvas* ScreenRoot(const UiRect& r) {
    const Canvas* c = r.OwnCanvas();
    return c && c->mode == CanvasMode::Screen && !c->IsNested() ? c : nullptr;
}
}  // namespace

float UiRect::Width() const {
    if (const Canvas* c = ScreenRoot(*this)) return c->ScreenCanvasSize().x;
    float span = anchorMax.x - anchorMin.x;
    if (span == 0) return size.x;
    UiRect* parent = ParentRect();
    // Anchors 0 and 1 in a parent 400 wide with size.x -20 give 380.
    return span * (parent ? parent->Width() : 0) + size.x;
}

float UiRect::Height() const {
    if (const Canvas* c = ScreenRoot(*this)) return c->ScreenCanvasSize().y;
    float span = anchorMax.y - anchorMin.y;
    if (span == 0) return size.y;
    UiRect* parent = ParentRect();
    return span * (parent ? parent->Height() : 0) + size.y;
}

Rect2 UiRect::LocalRect(Vec2 parentSize) const {
    float w = (anchorMax.x - anchorMin.x) * parentSize.x + size.x;
    float h = (anchorMax.y - anchorMin.y) * parentSize.y + size.y;
    // Puts the pivot at the origin: a 100 x 40 element with pivot (0.5, 1) spans x -50 to 50 and y
    // -40 to 0.
    return {-pivot.x * w, -pivot.y * h, w, h};
}

Affine2 UiRect::ToParent(const Rect2& parentRect) const {
    Vec2 amin{parentRect.xMin + anchorMin.x * parentRect.width, parentRect.yMin + anchorMin.y * parentRect.height};
    Vec2 amax{parentRect.xMin + anchorMax.x * parentRect.width, parentRect.yMin + anchorMax.y * parentRect.height};
    Vec2 pivotPos{amin.x + (amax.x - amin.x) * pivot.x + anchoredPosition.x,
                  amin.y + (amax.y - amin.y) * pivot.y + anchoredPosition.y};
    // The turn about the screen axis: where the local x axis ends up.
    Vec3 ax = transform().localRotation() * Vec3::Right();
    // Dropping z and dividing by the remaining length leaves a pure 2D turn; if the axis points
    // straight along z, the element counts as unturned.
    float len = std::sqrt(ax.x * ax.x + ax.y * ax.y);
    float cs = len > 0 ? ax.x / len : 1.0f, sn = len > 0 ? ax.y / len : 0.0f;
    Vec3 s = transform().localScale();
    // Points are scaled first, then turned, then moved to the pivot's place in the parent.
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, pivotPos.x, pivotPos.y};
}

}  // namespace isles
