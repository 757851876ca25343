// Our own Sin and Cos must round to the very floats the C library's double sin and cos round to
// (what the game used before), bit for bit: every fixed-seed run and the replay hash rest on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/util/PortableMath.h"

namespace isles {
namespace {

uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}
float FromBits(uint32_t b) {
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}
float LibSin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
float LibCos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }

// Counts the floats (of both signs) where ours and the library's differ, reporting the first few.
struct Differences {
    int64_t sin = 0, cos = 0, checked = 0;
    void Check(float x) {
        ++checked;
        if (Bits(Sin(x)) != Bits(LibSin(x)) && !(std::isnan(Sin(x)) && std::isnan(LibSin(x))) && sin++ < 5)
            ADD_FAILURE() << "Sin(" << std::hexfloat << x << ") = " << Sin(x) << ", the library's " << LibSin(x);
        if (Bits(Cos(x)) != Bits(LibCos(x)) && !(std::isnan(Cos(x)) && std::isnan(LibCos(x))) && cos++ < 5)
            ADD_FAILURE() << "Cos(" << std::hexfloat << x << ") = " << Cos(x) << ", the library's " << LibCos(x);
    }
};

// Every 251st float below 2^27 (the range the reduction covers), both signs: some ten million
// inputs through every binade, subnormals included. ISLES_TRIG_STRIDE=1 checks all 2.6 billion
// (a couple of minutes); they were checked so, with no difference.
TEST(PortableMath, SinAndCosRoundToTheLibrarysFloatsAcrossTheReducedRange) {
    uint32_t stride = 251;
    if (const char* s = std::getenv("ISLES_TRIG_STRIDE")) stride = static_cast<uint32_t>(std::max(1L, std::atol(s)));
    Differences d;
    const uint32_t end = Bits(134217728.0f);
    for (uint64_t b = 0; b < end; b += stride) {
        float x = FromBits(static_cast<uint32_t>(b));
        d.Check(x);
        d.Check(-x);
    }
    EXPECT_EQ(d.sin, 0);
    EXPECT_EQ(d.cos, 0);
    EXPECT_GT(d.checked, int64_t{end / stride});
}

// Where a reduction goes wrong first: the floats nearest multiples of a quarter turn (where the
// result is all cancellation), the ends of the quadrants and of the reduced range, zeros and
// what lies outside.
TEST(PortableMath, SinAndCosAgreeAtQuarterTurnsZerosAndBeyondTheRange) {
    Differences d;
    for (int64_t k = 0; k <= 2000000; k += (k < 4096 ? 1 : 997)) {
        float at = static_cast<float>(static_cast<double>(k) * 1.57079632679489661923);
        uint32_t b = Bits(at);
        for (uint32_t n = b > 64 ? b - 64 : 0; n <= b + 64; ++n) {
            d.Check(FromBits(n));
            d.Check(-FromBits(n));
        }
    }
    const float inf = std::numeric_limits<float>::infinity();
    for (float x : {0.0f, -0.0f, 1e-45f, 0x1p-27f, 0x1.fffffep-28f, 0.78539816f, 0.78539822f, 134217728.0f,
                    134217712.0f, 1e9f, 3.4e38f, inf, -inf, std::numeric_limits<float>::quiet_NaN()})
        d.Check(x), d.Check(-x);
    EXPECT_EQ(d.sin, 0);
    EXPECT_EQ(d.cos, 0);
    EXPECT_EQ(Bits(Sin(-0.0f)), Bits(-0.0f));
    EXPECT_TRUE(std::isnan(Sin(inf)) && std::isnan(Cos(-inf)));
}

// Sin within a quarter turn and Cos within a half turn take a short way (one polynomial, no
// reduction) unless its double lies too near a float tie to call. They must still give exactly
// the reduced path's floats: every 101st float of those ranges, both signs (ISLES_TRIG_STRIDE=1:
// all of them), and the floats whose cosine lies so near a tie that the short polynomial alone
// rounds to the neighbouring float (all 51 of them are near 0, where cos is nearly 1; some here).
TEST(PortableMath, TheShortWayGivesTheReducedPathsFloats) {
    uint32_t stride = 101;
    if (const char* s = std::getenv("ISLES_TRIG_STRIDE")) stride = static_cast<uint32_t>(std::max(1L, std::atol(s)));
    int64_t sinDiff = 0, cosDiff = 0;
    auto check = [&](float x) {
        float rs = static_cast<float>(portable_detail::SinDouble(x));
        float rc = static_cast<float>(portable_detail::CosDouble(x));
        if (Bits(Sin(x)) != Bits(rs) && sinDiff++ < 5)
            ADD_FAILURE() << "Sin(" << std::hexfloat << x << ") = " << Sin(x) << ", reduced " << rs;
        if (Bits(Cos(x)) != Bits(rc) && cosDiff++ < 5)
            ADD_FAILURE() << "Cos(" << std::hexfloat << x << ") = " << Cos(x) << ", reduced " << rc;
    };
    const uint32_t end = Bits(3.1416f) + 2;
    for (uint64_t b = 0; b < end; b += stride) {
        check(FromBits(static_cast<uint32_t>(b)));
        check(-FromBits(static_cast<uint32_t>(b)));
    }
    for (float x : {0x1.000002p-12f, 0x1.bb67bp-12f, 0x1.1e377ap-11f, 0x1.cd82b6p-11f, 0x1.58a68cp-10f,
                    0x1.09cfep-9f, 0x1.ec6p-8f, 0x1.f2e64cp-7f, 0x1.645dccp-6f, 0x1.c88078p-5f, 0x1.a45414p-4f,
                    0x1.bf4e1cp-3f})
        check(x), check(-x);
    // The ends of the short ranges and just past them.
    for (float x : {1.5708f, 1.5707963f, 1.5707964f, 3.1416f, 3.1415927f, 3.14159274f, 3.1416003f, 0x1p-27f,
                    0x1.fffffep-28f})
        check(x), check(-x);
    EXPECT_EQ(sinDiff, 0);
    EXPECT_EQ(cosDiff, 0);
}

// CosMany works out pairs side by side and must give each float exactly what Cos gives it: every
// 101st float of the short way's range, both signs (ISLES_TRIG_STRIDE=1: all of them), the
// floats near a tie, the ends, and the angles beyond, in batches of every length from 1 to 9
// so that the pairs and the last odd one take every mix.
TEST(PortableMath, CosManyGivesCosOwnFloats) {
    uint32_t stride = 101;
    if (const char* s = std::getenv("ISLES_TRIG_STRIDE")) stride = static_cast<uint32_t>(std::max(1L, std::atol(s)));
    int64_t wrong = 0;
    float given[9], batch[9];
    size_t n = 0, length = 1;
    auto flush = [&] {
        std::memcpy(batch, given, n * sizeof(float));
        CosMany(batch, n);
        for (size_t j = 0; j < n; ++j)
            if (Bits(batch[j]) != Bits(Cos(given[j])) && wrong++ < 5)
                ADD_FAILURE() << "CosMany at " << std::hexfloat << given[j] << ": " << batch[j] << ", Cos " << Cos(given[j]);
        n = 0;
        length = length % 9 + 1;
    };
    auto feed = [&](float x) {
        given[n++] = x;
        if (n == length) flush();
    };
    const uint32_t end = Bits(3.1416f) + 2;
    for (uint64_t b = 0; b < end; b += stride) {
        feed(FromBits(static_cast<uint32_t>(b)));
        feed(-FromBits(static_cast<uint32_t>(b)));
    }
    const float inf = std::numeric_limits<float>::infinity();
    for (float x : {0x1.000002p-12f, 0x1.bb67bp-12f, 0x1.1e377ap-11f, 0x1.cd82b6p-11f, 0x1.58a68cp-10f,
                    0x1.09cfep-9f, 0x1.ec6p-8f, 0x1.f2e64cp-7f, 0x1.645dccp-6f, 0x1.c88078p-5f, 0x1.a45414p-4f,
                    0x1.bf4e1cp-3f, 1.5708f, 1.5707963f, 1.5707964f, 3.1416f, 3.1415927f, 3.14159274f, 3.1416003f,
                    0x1p-149f, 0x1p-27f, 6.2831855f, 12.566371f, 1e5f, 3e8f, inf, -inf,
                    std::numeric_limits<float>::quiet_NaN()})
        feed(x), feed(-x);
    for (float x = 3.0f; x < 12.6f; x += 0.01337f) feed(x);  // a flash's angles, up to 4π
    flush();
    CosMany(nullptr, 0);
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace isles
