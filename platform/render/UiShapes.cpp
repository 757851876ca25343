/*
 * Builds point lists for the filled shapes of the UI by walking round each shape from the
 * rectangle's measures. The functions are pure and share no state. The radial ones start at the
 * centre and measure angles from the top, mirrored in x for the other direction; the others run
 * counter-clockwise in y-up space. An amount of 0 gives an empty list, which callers must accept.
 */
#include "platform/render/UiShapes.h"

#include <algorithm>
#include <cmath>

namespace isles {

namespace {

// Where the ray from the centre at `angle` (radians from +y, towards +x) leaves the rectangle.
Vec2 EdgePoint(const Rect2& r, float angle, float side) {
    Vec2 c = r.Center();
    float dx = std::sin(angle) * side, dy = std::cos(angle);
    float hw = 0.5f * r.width, hh = 0.5f * r.height;
    // Finds how far the ray runs to the vertical and horizontal sides and takes the nearer hit.
    // With half sides 50 and 20 at 45 degrees, the distances are 70.7 and 28.3, giving the point
    // (20, 20) from the centre. The huge value stands for a ray parallel to a side and avoids
    // dividing by zero.
    float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
    float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
    float t = std::min(tx, ty);
    return {c.x + dx * t, c.y + dy * t};
}

}  // namespace

std::vector<Vec2> RadialFillOutline(const Rect2& r, float amount, bool clockwise) {
    amount = Clamp01(amount);
    if (amount <= 0 || r.width <= 0 || r.height <= 0) return {};
    const float side = clockwise ? 1.0f : -1.0f;
    const float end = amount * 2.0f * kPi;
    const float corner = std::atan2(0.5f * r.width, 0.5f * r.height);  // angle of the first corner
    const float corners[4] = {corner, kPi - corner, kPi + corner, 2.0f * kPi - corner};
    std::vector<Vec2> out{r.Center(), EdgePoint(r, 0, side)};
    // Corners already passed must be added in turning order, or the edge would cut straight across
    // them. For a square at 0.25, only the 45-degree corner lies before 90, giving centre, top,
    // corner and right middle.
    for (float a : corners)
        if (a < end) out.push_back(EdgePoint(r, a, side));
    out.push_back(EdgePoint(r, end, side));
    return out;
}

std::vector<Vec2> RadialDiscOutline(const Rect2& r, float amount, bool clockwise, int segments) {
    amount = Clamp01(amount);
    if (amount <= 0 || r.width <= 0 || r.height <= 0) return {};
    const float side = clockwise ? 1.0f : -1.0f;
    const Vec2 c = r.Center();
    // Keeps the arc's smoothness steady: 0.25 of 48 segments takes 12 steps, and a tiny amount
    // still gets one.
    const int steps = std::max(1, static_cast<int>(std::ceil(amount * static_cast<float>(segments))));
    std::vector<Vec2> out{c};
    for (int i = 0; i <= steps; ++i) {
        float a = amount * 2.0f * kPi * static_cast<float>(i) / static_cast<float>(steps);
        out.push_back({c.x + side * std::sin(a) * 0.5f * r.width, c.y + std::cos(a) * 0.5f * r.height});
    }
    return out;
}

std::vector<Vec2> SimpleFillOutline(const Rect2& r, float amount) {
    amount = Clamp01(amount);
    if (amount <= 0) return {};
    float x = r.xMin + r.width * amount;
    return {{r.xMin, r.yMin}, {x, r.yMin}, {x, r.yMax()}, {r.xMin, r.yMax()}};
}

std::vector<Vec2> RoundedRectOutline(const Rect2& r, float radius, int segments) {
    // Sides must not be negative, as std::clamp needs its lower limit at or below the upper.
    radius = std::clamp(radius, 0.0f, 0.5f * std::min(r.width, r.height));
    if (radius <= 0 || segments < 1)
        return {{r.xMin, r.yMin}, {r.xMax(), r.yMin}, {r.xMax(), r.yMax()}, {r.xMin, r.yMax()}};
    const Vec2 centres[4] = {{r.xMin + radius, r.yMin + radius},
                             {r.xMax() - radius, r.yMin + radius},
                             {r.xMax() - radius, r.yMax() - radius},
                             {r.xMin + radius, r.yMax() - radius}};
    std::vector<Vec2> out;
    for (int c = 0; c < 4; ++c) {
        // Each corner sweeps a quarter turn, and the jump to the next corner's first point forms
        // the straight side. Six segments give 7 points per corner, 28 in total.
        float start = kPi + 0.5f * kPi * static_cast<float>(c);  // bottom-left corner starts pointing left
        for (int s = 0; s <= segments; ++s) {
            float a = start + 0.5f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            out.push_back({centres[c].x + radius * std::cos(a), centres[c].y + radius * std::sin(a)});
        }
    }
    return out;
}

std::vector<Vec2> EllipseOutline(const Rect2& r, int segments) {
    std::vector<Vec2> out;
    Vec2 c = r.Center();
    // Stops before the full turn, since the outline closes itself and a last point would repeat
    // the first.
    for (int s = 0; s < segments; ++s) {
        float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        out.push_back({c.x + 0.5f * r.width * std::cos(a), c.y + 0.5f * r.height * std::sin(a)});
    }
    return out;
}

}  // namespace isles
