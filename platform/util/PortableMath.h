#pragma once
// Single-precision functions that give the same bits on every build. The C libraries' float sin,
// cos, tan, asin, acos, atan, atan2 and hypot differ in the last bit between the desktop's and the
// browser's, and one bit is enough for two runs of the same seed to part ways.
//
// Sin and Cos are our own: a reduction by quarter turns carried in two doubles and a Taylor
// polynomial, in plain double arithmetic, so every IEEE double platform computes the very same
// bits. No library call, and no fused multiply-add: each operation stands in its own statement,
// so a compiler that fuses within an expression (clang's default) finds nothing to fuse, and GCC
// in ISO mode (as we build) fuses nothing at all. The double result is within about an ulp of
// the true value, so rounded to a float it is the correctly rounded float unless the true value
// lies a hair from a float tie. Angles of 2^27 rad and more (where a float's steps are 16 rad
// apart) go to the library's double functions, as all of them did before. Sin within a quarter
// turn and Cos within a half turn (eases, turns, slerps: most calls) first try a short way
// without the reduction, kept only where it surely rounds to the same float (see below).
//
// The others evaluate in double through the C library and round once: the double functions agree
// to far below a float's last bit. Hypot is plain IEEE arithmetic (exact products, one rounded
// sum, a correctly rounded sqrt). (powf, expf, logf, exp2f and log2f already agree and are left
// alone.) Game state goes through these; drawing may use the C library directly.
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace isles {

namespace portable_detail {

// s + e == a + b exactly, s the rounded sum.
inline void TwoSum(double a, double b, double& s, double& e) {
    s = a + b;
    double bv = s - a;
    double av = s - bv;
    double eb = b - bv;
    double ea = a - av;
    e = ea + eb;
}

// Two doubles side by side (the vector extension GCC and clang share). Each operation acts on
// each lane exactly as it does on a lone double, so a lane ends with the very bits of the plain
// code; the short cosine below is written once for both. A target without vector registers
// does the lanes one after the other.
typedef double Double2 __attribute__((vector_size(16)));

// c[0] + c[1]·z + ... + c[7]·z^7 in Estrin's order (pairs, then pairs of pairs): three
// dependent steps where Horner's order takes eight. D is double or Double2.
template <class D>
inline D Poly8(const double (&c)[8], D z) {
    D z2 = z * z;
    D z4 = z2 * z2;
    D a0 = c[1] * z;
    a0 = a0 + c[0];
    D a1 = c[3] * z;
    a1 = a1 + c[2];
    D a2 = c[5] * z;
    a2 = a2 + c[4];
    D a3 = c[7] * z;
    a3 = a3 + c[6];
    D b0 = a1 * z2;
    b0 = b0 + a0;
    D b1 = a3 * z2;
    b1 = b1 + a2;
    D p = b1 * z4;
    return p + b0;
}

constexpr double kSinTerms[8] = {-0x1.5555555555555p-3, 0x1.1111111111111p-7,  -0x1.a01a01a01a01ap-13,
                                 0x1.71de3a556c734p-19, -0x1.ae64567f544e4p-26, 0x1.6124613a86d09p-33,
                                 -0x1.ae7f3e733b81fp-41, 0x1.952c77030ad4ap-49};  // -1/3!, 1/5!, ..., 1/17!
constexpr double kCosTerms[8] = {0x1.5555555555555p-5,  -0x1.6c16c16c16c17p-10, 0x1.a01a01a01a01ap-16,
                                 -0x1.27e4fb7789f5cp-22, 0x1.1eed8eff8d898p-29, -0x1.93974a8c07c9dp-37,
                                 0x1.ae7f3e733b81fp-45, -0x1.6827863b97d97p-53};  // 1/4!, -1/6!, ..., -1/18!

// sin(hi + lo) for |hi| <= pi/4 + a little and |lo| far below |hi|: hi plus a small
// tail, the tail turned by cos(hi) ≈ 1 - hi²/2. The Taylor terms up to r^17 leave out less than
// 2e-19.
inline double SinKernel(double hi, double lo) {
    double z = hi * hi;
    double p = Poly8(kSinTerms, z);
    double half = 0.5 * z;
    double hz = hi * z;
    double cube = hz * p;
    double bent = half * lo;
    double tail = lo - bent;
    tail = tail + cube;
    return hi + tail;
}

// cos(hi + lo), the same range, up to r^18: 1 - hi²/2 carried as two doubles, then the small
// rest, turned by sin(hi) ≈ hi.
inline double CosKernel(double hi, double lo) {
    double z = hi * hi;
    double q = Poly8(kCosTerms, z);
    double half = 0.5 * z;
    double s, e;
    TwoSum(1.0, -half, s, e);
    double zz = z * z;
    double quartic = zz * q;
    double turn = hi * lo;
    double rest = e + quartic;
    rest = rest - turn;
    return s + rest;
}

// x - n·pi/2 as hi + lo; returns n mod 4. pi/2 is split into three 25-bit parts and a double.
// For |x| < 2^27 the products n·part are exact but the last, and so are the first two
// differences: x and n·p1 lie within a factor of two, and what is left is a multiple of 2^-50
// below 1. The third difference is rounded; its error is caught. Small x gets n = 0 and comes
// back as it is.
inline int Reduce(double x, double& hi, double& lo) {
    double t = x * 0x1.45f306dc9c883p-1;  // x · 2/pi
    double shifted = t + 0x1.8p52;
    double n = shifted - 0x1.8p52;         // rounded to the nearest integer
    double p1 = n * 0x1.921fb5p+0;
    double p2 = n * 0x1.110b46p-26;
    double p3 = n * 0x1.1a6263p-54;
    double p4 = n * 0x1.8a2e03707344ap-81;
    double r1 = x - p1;
    double r2 = r1 - p2;
    hi = r2 - p3;
    // The rounding error of the last difference, exactly: either it was exact (|r2| below 2^-25)
    // or |r2| is above |p3|.
    double done = r2 - hi;
    double err = done - p3;
    lo = err - p4;
    return static_cast<int>(static_cast<int64_t>(n) & 3);
}

constexpr double kReduceLimit = 134217728.0;  // 2^27
constexpr double kSign[2] = {1.0, -1.0};

inline double SinDouble(double x) {
    if (!(std::fabs(x) < kReduceLimit)) return std::isfinite(x) ? std::sin(x) : x / x;
    if (std::fabs(x) < 0x1p-27) return x;  // sin x rounds to x here (and keeps -0)
    double hi, lo;
    int n = Reduce(x, hi, lo);
    double v = (n & 1) ? CosKernel(hi, lo) : SinKernel(hi, lo);
    return v * kSign[(n >> 1) & 1];  // sin, cos, -sin, -cos
}

inline double CosDouble(double x) {
    if (!(std::fabs(x) < kReduceLimit)) return std::isfinite(x) ? std::cos(x) : x / x;
    if (std::fabs(x) < 0x1p-27) return 1.0;
    double hi, lo;
    int n = Reduce(x, hi, lo);
    double v = (n & 1) ? SinKernel(hi, lo) : CosKernel(hi, lo);
    return v * kSign[((n + 1) >> 1) & 1];  // cos, -sin, -cos, sin
}

// The short way for the angles games use most (sin within a quarter turn, cos within a half
// turn): no reduction, one polynomial, sin r = r + r³·p(r²) with the same terms as above. Near
// |r| = π/2 the terms left out come to 2^-44, and the rounding to a few 2^-53, far less than the
// 2^-40 (relative) that RoundsSurely allows. So where that test passes, the reduced path's double
// lies in the same float's rounding interval and gives the same float; where it fails (about one
// input in 30,000) the reduced path decides.
constexpr double kShortSinLimit = 1.5708;  // π/2 and a little
constexpr double kShortCosLimit = 3.1416;  // π and a little (the float nearest π is 3.14159274)
constexpr double kShortSinFloor = 0x1p-27;  // below it sin x is x, kept with its sign, by the reduced path
constexpr double kHalfPiHi = 0x1.921fb54442d18p+0, kHalfPiLo = 0x1.1a62633145c07p-54;  // π/2 = hi + lo

template <class D>
inline D SinShort(D r) {
    D z = r * r;
    D p = Poly8(kSinTerms, z);
    D rz = r * z;
    D tail = rz * p;
    return r + tail;
}

// Cos's short way for |x| = a: sin(π/2 − a), and the two ends of its rounding test.
template <class D>
inline void CosShort(D a, D& v, D& below, D& above) {
    D r = kHalfPiHi - a;
    r = r + kHalfPiLo;
    v = SinShort(r);
    D slack = v * 0x1p-40;
    below = v - slack;
    above = v + slack;
}

// True when every double within 2^-40 of v (relative) rounds to one float: v's, which `out`
// gets straight from v so that the test stays off the value's path.
inline bool RoundsSurely(double v, float& out) {
    double slack = v * 0x1p-40;
    double below = v - slack;
    double above = v + slack;
    out = static_cast<float>(v);
    return static_cast<float>(below) == static_cast<float>(above);
}

}  // namespace portable_detail

inline float Sin(float x) {
    using namespace portable_detail;
    const double d = x, a = std::fabs(d);
    float f;
    if (a <= kShortSinLimit && a >= kShortSinFloor && RoundsSurely(SinShort(d), f)) return f;
    return static_cast<float>(SinDouble(d));
}
// cos x = sin(π/2 − |x|); for |x| up to π the difference is exact or off by a bit of 2^-53 where
// sin is flat, and adding the low part of π/2 keeps it right near the zero at π/2.
inline float Cos(float x) {
    using namespace portable_detail;
    const double d = x, a = std::fabs(d);
    if (a <= kShortCosLimit) {
        double v, below, above;
        CosShort(a, v, below, above);
        if (static_cast<float>(below) == static_cast<float>(above)) return static_cast<float>(v);
    }
    return static_cast<float>(CosDouble(d));
}
// x[i] = Cos(x[i]) for n floats. Two at a time through the short way in the two
// lanes of a Double2, with Cos's own operations in Cos's order; a lane that leaves the short way
// (too large, or too near a rounding tie) asks Cos itself. A lone call is one chain of some thirty
// dependent operations; here one chain serves two, and the pairs overlap.
inline void CosMany(float* x, size_t n) {
    using namespace portable_detail;
    size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        const float x0 = x[i], x1 = x[i + 1];
        const Double2 a = {std::fabs(static_cast<double>(x0)), std::fabs(static_cast<double>(x1))};
        Double2 v, below, above;
        CosShort(a, v, below, above);
        const bool sure0 = a[0] <= kShortCosLimit && static_cast<float>(below[0]) == static_cast<float>(above[0]);
        const bool sure1 = a[1] <= kShortCosLimit && static_cast<float>(below[1]) == static_cast<float>(above[1]);
        x[i] = sure0 ? static_cast<float>(v[0]) : Cos(x0);
        x[i + 1] = sure1 ? static_cast<float>(v[1]) : Cos(x1);
    }
    if (i < n) x[i] = Cos(x[i]);
}
inline float Tan(float x) { return static_cast<float>(std::tan(static_cast<double>(x))); }
inline float Asin(float x) { return static_cast<float>(std::asin(static_cast<double>(x))); }
inline float Acos(float x) { return static_cast<float>(std::acos(static_cast<double>(x))); }
inline float Atan(float x) { return static_cast<float>(std::atan(static_cast<double>(x))); }
inline float Atan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
inline float Hypot(float x, float y) {
    const double dx = x, dy = y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

}  // namespace isles
