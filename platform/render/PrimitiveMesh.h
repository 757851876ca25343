#pragma once
// Triangle meshes for the primitive shapes, built on the CPU. Positions are in the shape's unit
// space (see MeshRenderer); each triangle's vertices turn so that Cross(b - a, c - a) points out
// of the shape.
#include <cstdint>
#include <vector>

#include "platform/util/Math.h"

namespace isles {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;

    // Adds a triangle with its own face normal (flat shading).
    void AddFlatTriangle(Vec3 a, Vec3 b, Vec3 c);
    void AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d);  // a-b-c-d around, turning like a triangle
};

namespace primitive {

MeshData Box();
MeshData Plane();
MeshData Sphere(int slices = 24, int stacks = 16);
MeshData Cylinder(int slices = 24);
// A capsule of radius 0.5 and total height `height` (at least 1), centred on the origin.
MeshData Capsule(float height, int slices = 24, int stacksPerEnd = 8);
// Designer triangles, each with its face normal; the caller checked the indices.
MeshData FromTriangles(const std::vector<Vec3>& vertices, const std::vector<int>& triangles);

}  // namespace primitive
}  // namespace isles
