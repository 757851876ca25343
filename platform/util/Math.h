/*
 * Provides vector, rotation and colour value types and the arithmetic between them. Quat rotates a
 * Vec3 with two cross products, and its factories lean on Vec3::Normalized, whose zero result
 * marks a direction too short to use. Rotating, inverting and measuring angles assume unit
 * quaternions, which the raw constructor does not enforce. Angles enter and leave in degrees and
 * become radians just around the trigonometric calls.
 */
#pragma once
// Small value types the game speaks in. Single precision throughout, like the game's arithmetic.
// Axes: x right, y up, z forward; a positive yaw turns forward (0,0,1) towards +x.
#include <cmath>

#include "platform/util/PortableMath.h"

namespace isles {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
// Below this length a vector counts as zero: normalising it yields zero.
constexpr float kNormalizeEpsilon = 0.00001f;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // Exact comparison without tolerance: results computed along different paths may differ in the
    // last bit and compare unequal.
    constexpr bool operator==(const Vec3&) const = default;

    float SqrLength() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(SqrLength()); }
    Vec3 Normalized() const {
        float len = Length();
        // The threshold also prevents a division by zero. LookRotation relies on getting an exact
        // zero vector back here.
        return len > kNormalizeEpsilon ? *this / len : Vec3{};
    }
    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
};
inline constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of the operands sets the sign: Cross(Up, Right-hand side Forward) is (1,0,0), which is
// Right, and swapping them gives its negative.
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
// t is not clamped, so values outside 0..1 extrapolate: from 2 to 4 with t = 1.5 gives 5.
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// Expects lo <= hi. A NaN fails both comparisons and is returned unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// Angle between two vectors in degrees; 0 when either is (nearly) zero.
inline float AngleBetween(Vec3 a, Vec3 b) {
    float denom = std::sqrt(a.SqrLength() * b.SqrLength());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1 for parallel vectors, outside the domain of
    // Acos, hence the clamp.
    return Acos(Clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

// A rotation stored as axis * sin(half angle) in x, y, z and cos(half angle) in w. The default is
// the identity. q and -q describe the same rotation, yet operator== tells them apart.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quat&) const = default;
    static constexpr Quat Identity() { return {}; }

    // The right-hand factor acts first: (a * b) * v equals a * (b * v).
    Quat operator*(const Quat& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Expands q * v * q^-1 for a unit quaternion. For a yaw of 90 and v = (0,0,1), t is
    // (1.414,0,0), v + t * w is (1,0,1), and Cross(u, t) adds (0,0,-1), giving (1,0,0).
    Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = Cross(u, v) * 2.0f;
        return v + t * w + Cross(u, t);
    }
    // This is the conjugate, which equals the inverse only at unit length.
    Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat Normalized() const {
        float n = std::sqrt(x * x + y * y + z * z + w * w);
        return n > 0 ? Quat{x / n, y / n, z / n, w / n} : Quat{};
    }
    // The axis may have another length than one. 90 degrees about up gives h = 45 degrees and the
    // quaternion (0, 0.707, 0, 0.707).
    static Quat AxisAngle(Vec3 axis, float degrees) {
        Vec3 a = axis.Normalized();
        float h = degrees * kDeg2Rad * 0.5f, s = Sin(h);
        return {a.x * s, a.y * s, a.z * s, Cos(h)};
    }
    // Euler angles in degrees, applied z, then x, then y (roll, pitch, yaw).
    static Quat Euler(float xDeg, float yDeg, float zDeg) {
        return AxisAngle(Vec3::Up(), yDeg) * AxisAngle(Vec3::Right(), xDeg) * AxisAngle(Vec3::Forward(), zDeg);
    }
    static Quat Euler(Vec3 deg) { return Euler(deg.x, deg.y, deg.z); }
    static Quat FromYaw(float yawDeg) { return AxisAngle(Vec3::Up(), yawDeg); }
    Vec3 EulerAngles() const;  // degrees, each in [0, 360)
    // Rotation whose forward is `forward` and whose up leans to `up`; a zero direction looks along
    // world forward.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    static Quat Slerp(Quat a, Quat b, float t);
    static float Angle(Quat a, Quat b);  // degrees
};

inline Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): q = Y * X * Z.
    auto wrap = [](float d) { d = std::fmod(d, 360.0f); return d < 0 ? d + 360.0f : d; };
    // In the matrix of Y * X * Z one entry holds the sine of the x angle alone, so x is solved
    // first.
    float sinx = 2.0f * (w * x - y * z);
    sinx = Clamp(sinx, -1.0f, 1.0f);
    float ex = Asin(sinx);
    float ey, ez;
    // Both arguments of each Atan2 below shrink with the cosine of x, so within about 0.8 degrees
    // of straight up or down they become too small to be reliable.
    if (std::fabs(sinx) < 0.9999f) {
        ey = Atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
        ez = Atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    } else {
        // At the pole the y and z turns share one axis and cannot be separated; z is set to 0 and
        // y takes the whole turn.
        ey = Atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
        ez = 0.0f;
    }
    return {wrap(ex * kRad2Deg), wrap(ey * kRad2Deg), wrap(ez * kRad2Deg)};
}

inline Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrLength() == 0.0f) return Quat{};
    // Comes out zero when up is parallel to f, or is itself zero, which the fallback below
    // handles.
    Vec3 r = Cross(up, f).Normalized();
    if (r.SqrLength() == 0.0f) {
        // Looking straight up or down: pick any right that is perpendicular.
        r = Cross(Vec3::Forward(), f).Normalized();
        // Reached when f also lies along world forward, so right is perpendicular to it.
        if (r.SqrLength() == 0.0f) r = Vec3::Right();
    }
    // f and r are perpendicular unit vectors, so u needs no normalising.
    Vec3 u = Cross(f, r);
    // Rotation matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch solves for a component that is large enough to divide by; s is four times that
    // component. For forward (1,0,0) the trace is 1 and s is 2.83, so y = 2 / 2.83 = 0.707 and w =
    // 0.707, a yaw of 90.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

inline Quat Quat::Slerp(Quat a, Quat b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }  // shortest turn
    // Under about 1.8 degrees between the quaternions the sine below nears zero, so a straight
    // blend, normalised again, stands in for the arc.
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float th = Acos(d), s = Sin(th);
    // The weights are 1 and 0 at t = 0, and 0 and 1 at t = 1. t is not clamped.
    float wa = Sin((1 - t) * th) / s, wb = Sin(t * th) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

inline float Quat::Angle(Quat a, Quat b) {
    // atan2 of the difference rotation keeps small angles exact where acos of a dot would not.
    Quat d = a.Inverse() * b;
    float v = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // v is the sine of half the angle. Taking |w| treats q and -q alike and keeps the result
    // within 0..180: for a 90 degree turn both arguments are 0.707, giving 2 * 45.
    return 2.0f * Atan2(v, std::fabs(d.w)) * kRad2Deg;
}

// Defaults to opaque white; Clear() is black with zero alpha.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace isles
