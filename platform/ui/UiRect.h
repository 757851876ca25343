#pragma once
// The rectangle of a UI element inside its parent's rectangle. The anchors are fractions of the
// parent rectangle; with both anchors at one point `size` is the element's size, otherwise `size`
// is added to the span between them. `anchoredPosition` places the pivot relative to the anchor
// point (y up). The object's Transform adds its local scale (x, y) and its turn about z, so a
// scale tween on a panel scales its rectangle and everything in it.
#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "platform/util/Math.h"

namespace isles {

// An axis-aligned rectangle in some element's own space.
struct Rect2 {
    float xMin = 0, yMin = 0, width = 0, height = 0;
    float xMax() const { return xMin + width; }
    float yMax() const { return yMin + height; }
    Vec2 Center() const { return {xMin + width * 0.5f, yMin + height * 0.5f}; }
    bool Contains(Vec2 p) const { return p.x >= xMin && p.x <= xMax() && p.y >= yMin && p.y <= yMax(); }
};

// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    // False when the map is degenerate (an element scaled to nothing has no area to hit).
    bool Inverse(Affine2& out) const;
};

class Canvas;

class UiRect final : public Component {
    ISLES_COMPONENT(UiRect)
public:
    Vec2 anchoredPosition{0, 0};
    Vec2 size{100, 100};
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};

    void Reflect(Archive& ar) override {
        Field(ar, "anchoredPosition", anchoredPosition);
        Field(ar, "size", size);
        Field(ar, "anchorMin", anchorMin);
        Field(ar, "anchorMax", anchorMax);
        Field(ar, "pivot", pivot);
    }

    // Actual width and height, resolving stretched anchors against the parent rectangles.
    float Width() const;
    float Height() const;
    Vec2 ActualSize() const { return {Width(), Height()}; }

    // Nearest UiRect above this one, or null.
    UiRect* ParentRect() const;
    // This element's own rectangle (pivot at the origin), given its parent's actual size.
    Rect2 LocalRect(Vec2 parentSize) const;
    // Maps this element's own space into its parent's own space.
    Affine2 ToParent(const Rect2& parentRect) const;
    // The Canvas on this element's own object, or null. Layout asks for it for every element every
    // frame, so the answer is kept and looked up again only once the object's component list has
    // changed: a component added always becomes the last one (a new handle, even at a reused
    // address), and a removal alone shortens the list.
    const Canvas* OwnCanvas() const;

private:
    mutable Ref<Canvas> canvas_;
    mutable size_t seenCount_ = 0;  // 0: not looked up yet (the list holds at least this rect)
    mutable RefBase seenLast_;
};

}  // namespace isles
