/*
 * Builds the vertices and indices of the primitive shapes. Round shapes are described as rings
 * from top to bottom, which AddRevolution turns into vertices and joins with triangles; flat faces
 * go through FlatQuad or AddCap. These helpers settle each triangle's turn through AddOriented, so
 * they may name corners in either order. AddFlatTriangle instead keeps the order it is given and
 * derives the normal from it.
 */
#include "platform/render/PrimitiveMesh.h"

#include <cmath>

namespace isles {

namespace {

// Gives the triangle the turn whose cross product agrees with `outward`.
void AddOriented(MeshData& m, uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
    Vec3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
    // Exchanging two corners flips the sign of the cross product. A triangle without area gives 0
    // and is left as it is.
    if (Dot(Cross(pb - pa, pc - pa), outward) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

uint32_t Push(MeshData& m, Vec3 p, Vec3 n) {
    m.vertices.push_back({p, n});
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

// The corners must go around the quad, since it is split along a-c. `outward` serves as the normal
// and also decides the turn.
void FlatQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward) {
    uint32_t ia = Push(m, a, outward), ib = Push(m, b, outward), ic = Push(m, c, outward), id = Push(m, d, outward);
    AddOriented(m, ia, ib, ic, outward);
    AddOriented(m, ia, ic, id, outward);
}

// A ring of a surface of revolution about y: its height, radius and the normal's slope.
struct Ring {
    float y, radius, normalY, normalR;
};

void AddRevolution(MeshData& m, const std::vector<Ring>& rings, int slices) {
    uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (const Ring& r : rings) {
        // Runs to s == slices, so the first column is repeated at the full turn: 24 slices make 25
        // vertices per ring.
        for (int s = 0; s <= slices; ++s) {
            float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(slices);
            float cx = std::cos(a), cz = std::sin(a);
            Push(m, {r.radius * cx, r.y, r.radius * cz}, Vec3{r.normalR * cx, r.normalY, r.normalR * cz}.Normalized());
        }
    }
    uint32_t row = static_cast<uint32_t>(slices + 1);
    for (uint32_t i = 0; i + 1 < rings.size(); ++i) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(slices); ++s) {
            uint32_t a = first + i * row + s, b = a + 1, c = a + row, d = c + 1;
            // Adding the normals of opposite corners gives a direction out of this patch, good
            // enough to choose the turn. Where a ring is a pole, one of the two triangles has
            // practically no area.
            Vec3 n = m.vertices[a].normal + m.vertices[d].normal;
            AddOriented(m, a, b, d, n);
            AddOriented(m, a, d, c, n);
        }
    }
}

void AddCap(MeshData& m, float y, int slices, float up) {
    Vec3 n{0, up, 0};
    // The cap gets rim vertices of its own: the side's normals point outwards, these straight up
    // or down, so the edge stays sharp.
    uint32_t centre = Push(m, {0, y, 0}, n);
    for (int s = 0; s < slices; ++s) {
        float a0 = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(slices);
        float a1 = 2.0f * kPi * static_cast<float>(s + 1) / static_cast<float>(slices);
        uint32_t p0 = Push(m, {0.5f * std::cos(a0), y, 0.5f * std::sin(a0)}, n);
        uint32_t p1 = Push(m, {0.5f * std::cos(a1), y, 0.5f * std::sin(a1)}, n);
        AddOriented(m, centre, p0, p1, n);
    }
}

// Quarter-circle rings of a hemisphere of radius 0.5 centred at `cy`, from its pole to its rim.
void HemisphereRings(std::vector<Ring>& out, float cy, float side, int stacks, bool poleFirst) {
    for (int i = 0; i <= stacks; ++i) {
        // Counts k from pole (0) to rim (stacks), or backwards, so a capsule's lower end can
        // continue from rim to pole.
        int k = poleFirst ? i : stacks - i;
        float phi = 0.5f * kPi * static_cast<float>(k) / static_cast<float>(stacks);
        float ny = std::cos(phi) * side, nr = std::sin(phi);
        out.push_back({cy + 0.5f * ny, 0.5f * nr, ny, nr});
    }
}

}  // namespace

void MeshData::AddFlatTriangle(Vec3 a, Vec3 b, Vec3 c) {
    Vec3 n = Cross(b - a, c - a).Normalized();
    uint32_t ia = Push(*this, a, n), ib = Push(*this, b, n), ic = Push(*this, c, n);
    indices.insert(indices.end(), {ia, ib, ic});
}

void MeshData::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    AddFlatTriangle(a, b, c);
    AddFlatTriangle(a, c, d);
}

namespace primitive {

MeshData Box() {
    MeshData m;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            // Corners of the face at `sign` along `axis`, walking around it.
            auto corner = [&](float u, float v) {
                float c[3];
                c[axis] = sign * h;
                // For axis 1 and sign 1, corner(u, v) is (v / 2, 0.5, u / 2).
                c[(axis + 1) % 3] = u * h;
                c[(axis + 2) % 3] = v * h;
                return Vec3{c[0], c[1], c[2]};
            };
            float n[3] = {0, 0, 0};
            n[axis] = sign;
            FlatQuad(m, corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1), {n[0], n[1], n[2]});
        }
    }
    return m;
}

MeshData Plane() {
    MeshData m;
    FlatQuad(m, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, Vec3::Up());
    return m;
}

MeshData Sphere(int slices, int stacks) {
    MeshData m;
    std::vector<Ring> rings;
    for (int i = 0; i <= stacks; ++i) {
        float phi = kPi * static_cast<float>(i) / static_cast<float>(stacks);
        float ny = std::cos(phi), nr = std::sin(phi);
        rings.push_back({0.5f * ny, 0.5f * nr, ny, nr});
    }
    AddRevolution(m, rings, slices);
    return m;
}

MeshData Cylinder(int slices) {
    MeshData m;
    AddRevolution(m, {{0.5f, 0.5f, 0, 1}, {-0.5f, 0.5f, 0, 1}}, slices);
    AddCap(m, 0.5f, slices, 1);
    AddCap(m, -0.5f, slices, -1);
    return m;
}

MeshData Capsule(float height, int slices, int stacksPerEnd) {
    MeshData m;
    // Half the straight part: height 2 gives 0.5, so the poles lie at 0.5 + 0.5 = 1 and at -1. The
    // straight part needs no rings of its own, as AddRevolution joins the two rims.
    float half = std::max(0.0f, 0.5f * height - 0.5f);
    std::vector<Ring> rings;
    HemisphereRings(rings, half, 1, stacksPerEnd, true);
    HemisphereRings(rings, -half, -1, stacksPerEnd, false);
    AddRevolution(m, rings, slices);
    return m;
}

MeshData FromTriangles(const std::vector<Vec3>& vertices, const std::vector<int>& triangles) {
    MeshData m;
    // Leftover indices are dropped: 7 make two triangles. Corners aren't shared, so each face
    // keeps its own normal.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        m.AddFlatTriangle(vertices[static_cast<size_t>(triangles[i])], vertices[static_cast<size_t>(triangles[i + 1])],
                          vertices[static_cast<size_t>(triangles[i + 2])]);
    return m;
}

}  // namespace primitive
}  // namespace isles
