#pragma once
// A polyline through points set by code (the predicted arc of a throw); the client draws it.
// Points are world positions, or positions in the object's own space with useWorldSpace off.
#include <vector>

#include "platform/core/Component.h"
#include "platform/util/Math.h"

namespace isles {

class LineRenderer final : public Behaviour {
    ISLES_COMPONENT(LineRenderer)
public:
    std::vector<Vec3> points;
    float width = 0.1f;
    Color color = Color::White();
    bool useWorldSpace = true;

    void Reflect(Archive& ar) override {
        Field(ar, "points", points);
        Field(ar, "width", width);
        Field(ar, "color", color);
        Field(ar, "useWorldSpace", useWorldSpace);
    }

    int positionCount() const { return static_cast<int>(points.size()); }
    // New points start at the origin.
    void SetPositionCount(int n) { points.resize(n > 0 ? static_cast<size_t>(n) : 0); }
    // Indices outside the point range are ignored (reads give the origin).
    void SetPosition(int i, Vec3 p) {
        if (i >= 0 && i < positionCount()) points[static_cast<size_t>(i)] = p;
    }
    Vec3 GetPosition(int i) const {
        return i >= 0 && i < positionCount() ? points[static_cast<size_t>(i)] : Vec3{};
    }
};

}  // namespace isles
