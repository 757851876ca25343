/*
 * Checks vector and quaternion maths against hand-worked results within small tolerances; exact
 * equality is kept for degenerate inputs, which must give one fixed value.
 */
#include <gtest/gtest.h>

#include "platform/util/Math.h"

using namespace isles;

static void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, NormalizeYieldsZeroBelowThreshold) {
    // The input's length is 1e-6, not zero, yet the result must be exactly the zero vector.
    EXPECT_EQ(Vec3(0.000001f, 0, 0).Normalized(), Vec3());
    ExpectNear(Vec3(0, 3, 4).Normalized(), {0, 0.6f, 0.8f});
}

TEST(Math, AngleBetweenInDegreesAndZeroForZeroVectors) {
    EXPECT_NEAR(AngleBetween({1, 0, 0}, {0, 0, 1}), 90.0f, 1e-4f);
    EXPECT_NEAR(AngleBetween({1, 0, 0}, {-1, 0, 0}), 180.0f, 1e-3f);
    EXPECT_EQ(AngleBetween({0, 0, 0}, {0, 0, 1}), 0.0f);
}

TEST(Math, PositiveYawTurnsForwardTowardsPlusX) {
    ExpectNear(Quat::FromYaw(90) * Vec3::Forward(), {1, 0, 0});
    float a = 30 * kDeg2Rad;
    // Sine belongs on x and cosine on z: 30 degrees gives about (0.5, 0, 0.866).
    ExpectNear(Quat::FromYaw(30) * Vec3::Forward(), {std::sin(a), 0, std::cos(a)});
}

TEST(Math, LookRotationFacesDirectionAndZeroLooksForward) {
    ExpectNear(Quat::LookRotation({1, 0, 1}) * Vec3::Forward(), Vec3(1, 0, 1).Normalized());
    ExpectNear(Quat::LookRotation({0, -1, 0}) * Vec3::Forward(), {0, -1, 0});
    EXPECT_EQ(Quat::LookRotation({0, 0, 0}), Quat::Identity());
}

TEST(Math, EulerRoundTrip) {
    for (Vec3 e : {Vec3{10, 20, 30}, Vec3{0, 270, 0}, Vec3{45, 0, 0}, Vec3{350, 100, 5}}) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        Quat q = Quat::Euler(e);
        Quat back = Quat::Euler(q.EulerAngles());
        // Compares rotations, not angle triples, because different triples can mean the same turn:
        // 350 degrees may come back as -10.
        EXPECT_LT(Quat::Angle(q, back), 0.01f);
    }
}
