// Geometry the client draws: which way primitive triangles turn (the renderer culls by it) and
// how much of a rectangle a fill amount shows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/LineMesh.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/UiShapes.h"

using namespace isles;

namespace {

struct ShapeCase {
    std::string name;
    MeshData mesh;
    Vec3 halfExtent;
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class PrimitiveShape : public testing::TestWithParam<ShapeCase> {};

// Every shape is convex and centred, so a triangle that turns the right way has its cross
// product pointing away from the centre (the plane's point up, its only outside).
TEST_P(PrimitiveShape, TrianglesTurnOutwardAndFitTheirBox) {
    const ShapeCase& c = GetParam();
    ASSERT_FALSE(c.mesh.indices.empty());
    ASSERT_EQ(c.mesh.indices.size() % 3, 0u);
    for (size_t i = 0; i < c.mesh.indices.size(); i += 3) {
        Vec3 a = c.mesh.vertices[c.mesh.indices[i]].position;
        Vec3 b = c.mesh.vertices[c.mesh.indices[i + 1]].position;
        Vec3 d = c.mesh.vertices[c.mesh.indices[i + 2]].position;
        Vec3 n = Cross(b - a, d - a);
        if (n.Length() < 1e-7f) continue;  // slivers at the poles
        Vec3 centroid = (a + b + d) / 3.0f;
        Vec3 out = c.name == "plane" ? Vec3::Up() : centroid;
        EXPECT_GT(Dot(n, out), 0) << c.name << " triangle " << i / 3;
        EXPECT_GT(Dot(c.mesh.vertices[c.mesh.indices[i]].normal, out), -1e-4f) << c.name << " normal " << i / 3;
    }
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (auto& v : c.mesh.vertices) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    }
    for (int axis = 0; axis < 3; ++axis) {
        float h = axis == 0 ? c.halfExtent.x : axis == 1 ? c.halfExtent.y : c.halfExtent.z;
        float l = axis == 0 ? lo.x : axis == 1 ? lo.y : lo.z, u = axis == 0 ? hi.x : axis == 1 ? hi.y : hi.z;
        EXPECT_NEAR(l, -h, 1e-4f) << c.name << " axis " << axis;
        EXPECT_NEAR(u, h, 1e-4f) << c.name << " axis " << axis;
    }
}

INSTANTIATE_TEST_SUITE_P(All, PrimitiveShape,
                         testing::Values(ShapeCase{"box", primitive::Box(), {0.5f, 0.5f, 0.5f}},
                                         ShapeCase{"plane", primitive::Plane(), {0.5f, 0, 0.5f}},
                                         ShapeCase{"sphere", primitive::Sphere(), {0.5f, 0.5f, 0.5f}},
                                         ShapeCase{"cylinder", primitive::Cylinder(), {0.5f, 0.5f, 0.5f}},
                                         ShapeCase{"capsule", primitive::Capsule(3), {0.5f, 1.5f, 0.5f}}),
                         [](const auto& info) { return info.param.name; });

float FanArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 1; i + 1 < p.size(); ++i)
        a += 0.5f * ((p[i].x - p[0].x) * (p[i + 1].y - p[0].y) - (p[i + 1].x - p[0].x) * (p[i].y - p[0].y));
    return std::fabs(a);
}

float MeanX(const std::vector<Vec2>& p) {
    float x = 0;
    for (Vec2 v : p) x += v.x;
    return p.empty() ? 0 : x / static_cast<float>(p.size());
}

TEST(FillOutline, RadialFillCoversItsShareOfTheRectangleFromTheTop) {
    const Rect2 r{-2, -1, 4, 2};  // not square, so corner angles are not multiples of 45°
    // 0.7 of a turn ends 18° above straight left: the right half, the bottom-left triangle and a
    // sliver up the left edge.
    const float past = 1.0f - 2.0f * std::tan(18.0f * kDeg2Rad);
    struct Case {
        float amount;
        float area;
    } cases[] = {{0, 0}, {0.125f, 0.5f}, {0.25f, 2.0f}, {0.5f, 4.0f}, {0.7f, 5.0f + past}, {1, 8.0f}, {1.5f, 8.0f}};
    for (const Case& c : cases) {
        for (bool cw : {true, false}) {
            auto outline = RadialFillOutline(r, c.amount, cw);
            if (c.amount == 0) {
                EXPECT_TRUE(outline.empty());
                continue;
            }
            EXPECT_NEAR(FanArea(outline), c.area, 1e-4f) << c.amount << " cw " << cw;
            // A quarter turn from the top sweeps the right half clockwise, the left half the other way.
            if (c.amount <= 0.5f) {
                EXPECT_EQ(MeanX(outline) > 0, cw) << c.amount;
            }
        }
    }
}

TEST(FillOutline, SimpleFillKeepsTheLeftPart) {
    const Rect2 r{10, 0, 100, 20};
    EXPECT_TRUE(SimpleFillOutline(r, 0).empty());
    auto half = SimpleFillOutline(r, 0.5f);
    EXPECT_NEAR(FanArea(half), 1000, 1e-3f);
    EXPECT_FLOAT_EQ(half[1].x, 60);
    EXPECT_NEAR(FanArea(SimpleFillOutline(r, 2)), 2000, 1e-3f);
}

TEST(LineRibbon, HasTheLineWidthAndSkipsPiecesOfNoLength) {
    MeshData m = RibbonAlong({{0, 0, 0}, {0, 0, 0}, {4, 0, 0}}, 0.5f, {2, 10, 0});
    ASSERT_EQ(m.indices.size(), 6u);  // one quad: the first piece has no length
    float zMin = 1e9f, zMax = -1e9f;
    for (auto& v : m.vertices) {
        zMin = std::min(zMin, v.position.z);
        zMax = std::max(zMax, v.position.z);
        EXPECT_FLOAT_EQ(v.position.y, 0);  // seen from above, the ribbon lies flat
    }
    EXPECT_NEAR(zMax - zMin, 0.5f, 1e-5f);
}

}  // namespace
