#include "platform/util/Random.h"

namespace isles {
namespace {

uint64_t SplitMix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

constexpr uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::Seed(uint64_t seed) {
    // Four successive splitmix64 outputs are distinct, so the state is never all zero.
    for (uint64_t& s : s_) s = SplitMix64(seed);
}

uint64_t Random::NextU64() {
    // xoshiro256** 1.0 (Blackman and Vigna).
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

uint32_t Random::Below(uint32_t bound) {
    // Lemire's multiply-and-reject on the high 32 bits: unbiased, and usually one draw.
    uint64_t m = (NextU64() >> 32) * bound;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < bound) {
        const uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            m = (NextU64() >> 32) * bound;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<uint32_t>(m >> 32);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (minInclusive == maxExclusive) return minInclusive;
    const int64_t lo = minInclusive, hi = maxExclusive;
    if (lo < hi) return static_cast<int>(lo + Below(static_cast<uint32_t>(hi - lo)));
    return static_cast<int>(lo - Below(static_cast<uint32_t>(lo - hi)));
}

float Random::UnitFromBits(uint32_t bits24) {
    // Both operands are exact in single precision and the quotient is correctly rounded, so the
    // ends come out as exactly 0 and 1 and nothing lands outside.
    bits24 &= kValueSteps - 1;
    return static_cast<float>(bits24) / static_cast<float>(kValueSteps - 1);
}

float Random::Value() { return UnitFromBits(static_cast<uint32_t>(NextU64() >> 40)); }

float Random::Range(float minInclusive, float maxInclusive) {
    const float t = Value();
    if (t == 1.0f) return maxInclusive;  // the far end exactly, whatever the rounding below does
    // In double so a wide range cannot overflow; clamped so rounding cannot step outside.
    const double a = minInclusive, b = maxInclusive;
    const float r = static_cast<float>(a + (b - a) * t);
    const float lo = minInclusive < maxInclusive ? minInclusive : maxInclusive;
    const float hi = minInclusive < maxInclusive ? maxInclusive : minInclusive;
    return Clamp(r, lo, hi);
}

Vec3 Random::InsideUnitSphere() {
    for (;;) {
        // The cube's corners are rejected about half the time (1 - pi/6).
        Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrLength() <= 1.0f) return p;
    }
}

std::string Random::NewGuid() {
    uint64_t hi = NextU64(), lo = NextU64();
    hi = (hi & ~0xF000ULL) | 0x4000ULL;                  // version 4: 13th hex digit
    lo = (lo & ~(3ULL << 62)) | (2ULL << 62);            // variant 10xx: 17th hex digit
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) out.push_back('-');
        const uint64_t word = i < 16 ? hi : lo;
        out.push_back(kHex[(word >> (60 - 4 * (i % 16))) & 0xF]);
    }
    return out;
}

}  // namespace isles
