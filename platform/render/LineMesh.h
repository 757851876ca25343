#pragma once
// A polyline as a flat ribbon of the given width that turns to face the eye, for drawing lines
// wider than a pixel in a core profile.
#include <vector>

#include "platform/render/PrimitiveMesh.h"

namespace isles {

MeshData RibbonAlong(const std::vector<Vec3>& points, float width, Vec3 eye);

}  // namespace isles
