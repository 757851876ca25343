#include "platform/render/LineMesh.h"

namespace isles {

MeshData RibbonAlong(const std::vector<Vec3>& points, float width, Vec3 eye) {
    MeshData m;
    const float half = 0.5f * width;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        Vec3 a = points[i], b = points[i + 1];
        Vec3 along = b - a;
        Vec3 side = Cross(along, eye - (a + b) * 0.5f).Normalized() * half;
        if (side.SqrLength() == 0) continue;  // a zero-length piece, or one pointing at the eye
        m.AddQuad(a - side, b - side, b + side, a + side);
    }
    return m;
}

}  // namespace isles
