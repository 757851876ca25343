#pragma once
// The random source: one per scene, seeded, and the same sequence for a seed on every machine and
// every build. We keep our own generator (xoshiro256**, seeded through splitmix64) and our own
// mapping from bits to ranges, because std:: distributions differ between standard libraries.
#include <cstdint>
#include <string>

#include "platform/util/Math.h"

namespace isles {

class Random {
public:
    explicit Random(uint64_t seed = 0) { Seed(seed); }
    void Seed(uint64_t seed);

    uint64_t NextU64();

    // Minimum included, maximum excluded; min == max gives min. When max < min the roles of the
    // ends stay the same (min included, max excluded), so the result lies in [max + 1, min].
    int Range(int minInclusive, int maxExclusive);
    // Both ends included and both reachable; min > max is allowed and mirrors the interval.
    float Range(float minInclusive, float maxInclusive);
    // In [0, 1], both ends included: one of 2^24 evenly spaced values k / (2^24 - 1).
    float Value();
    // Uniform in the unit ball (by rejection from the enclosing cube).
    Vec3 InsideUnitSphere();
    // 128 random bits as 36-character lowercase text (8-4-4-4-12), version 4, variant 10xx.
    std::string NewGuid();

    // The bits-to-[0, 1] mapping Value() uses, open to tests: 0 gives 0, kValueSteps - 1 gives 1.
    static constexpr uint32_t kValueSteps = 1u << 24;
    static float UnitFromBits(uint32_t bits24);

private:
    uint32_t Below(uint32_t bound);  // uniform in [0, bound), bound > 0, without modulo bias
    uint64_t s_[4] = {};
};

}  // namespace isles
