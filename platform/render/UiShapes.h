#pragma once
// Outlines of what the UI draws, in an element's own rectangle space (y up). Each outline is a
// fan: every triangle (first point, p[i], p[i + 1]) lies inside the shape, so a drawer can fill it
// without knowing whether it is convex.
#include <vector>

#include "platform/ui/UiRect.h"

namespace isles {

// The part of `r` a radial fill of `amount` (0..1) shows: from the top centre, turning clockwise
// (towards +x) or counter-clockwise. Starts with the centre; empty at amount 0.
std::vector<Vec2> RadialFillOutline(const Rect2& r, float amount, bool clockwise);
// The same turn over the ellipse inscribed in `r` (a pie of a round sprite).
std::vector<Vec2> RadialDiscOutline(const Rect2& r, float amount, bool clockwise, int segments = 48);
// The left part of `r`, `amount` of its width; empty at amount 0.
std::vector<Vec2> SimpleFillOutline(const Rect2& r, float amount);
// `r` with its corners rounded by `radius` (capped at half the shorter side).
std::vector<Vec2> RoundedRectOutline(const Rect2& r, float radius, int segmentsPerCorner = 6);
// A circle (or the ellipse inscribed in `r` when it is not square).
std::vector<Vec2> EllipseOutline(const Rect2& r, int segments = 32);

}  // namespace isles
