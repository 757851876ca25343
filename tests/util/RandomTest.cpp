// The random source: ranges keep their ends, a seed gives the same sequence everywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <regex>
#include <set>

#include "platform/util/Random.h"

namespace isles {
namespace {

TEST(RandomTest, SequenceIsFixedForASeed) {
    // Reference values from an independent xoshiro256** / splitmix64 implementation; if these change,
    // every seeded scene in the game plays differently.
    Random zero(0);
    // Consecutive draws from one object are checked, so the way the state advances is pinned along
    // with the first output.
    EXPECT_EQ(zero.NextU64(), 0x99ec5f36cb75f2b4ULL);
    EXPECT_EQ(zero.NextU64(), 0xbf6e1f784956452aULL);
    EXPECT_EQ(zero.NextU64(), 0x1a5f849d4933e6e0ULL);
    Random fortyTwo(42);
    EXPECT_EQ(fortyTwo.NextU64(), 0x15780b2e0c2ec716ULL);
    EXPECT_EQ(fortyTwo.NextU64(), 0x6104d9866d113a7eULL);
}

// Every draw moves the generator on, so a and b must make the same calls in the same order to stay
// level. Mixing ints, floats, vectors and GUIDs also shows that each kind uses up the same amount
// of state in both.
TEST(RandomTest, SameSeedSameDraws) {
    Random a(1234), b(1234), c(1235);
    bool differs = false;
    for (int i = 0; i < 200; ++i) {
        const int ia = a.Range(0, 1000);
        EXPECT_EQ(ia, b.Range(0, 1000));
        EXPECT_EQ(a.Range(-3.0f, 7.0f), b.Range(-3.0f, 7.0f));
        EXPECT_EQ(a.InsideUnitSphere(), b.InsideUnitSphere());
        EXPECT_EQ(a.NewGuid(), b.NewGuid());
        differs |= ia != c.Range(0, 1000);
    }
    EXPECT_TRUE(differs);
    // Reseeding after hundreds of draws must leave nothing of the old state behind, so the next
    // output has to match a new object's first.
    a.Seed(1234);
    Random fresh(1234);
    EXPECT_EQ(a.NextU64(), fresh.NextU64());
}

TEST(RandomTest, IntRangeExcludesMaximum) {
    struct Case { int min, max, lowest, highest; };
    const Case cases[] = {
        {0, 3, 0, 2},        // a candidate index into a list of three
        {50, 101, 50, 100},  // an enemy's reward
        {-2, 2, -2, 1},
        {5, 1, 2, 5},        // reversed: min still included, max still excluded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Range(" << c.min << ", " << c.max << ")");
        // The fixed seed makes the coverage check below repeatable. The widest case has 51 values,
        // so 5000 draws give each about 98 chances to appear.
        Random r(7);
        std::set<int> seen;
        for (int i = 0; i < 5000; ++i) {
            const int v = r.Range(c.min, c.max);
            ASSERT_GE(v, c.lowest);
            ASSERT_LE(v, c.highest);
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.highest - c.lowest + 1);  // every value turns up
    }
}

TEST(RandomTest, IntRangeEdges) {
    Random r(3);
    EXPECT_EQ(r.Range(4, 4), 4);
    EXPECT_EQ(r.Range(4, 5), 4);
    // Reversed with a width of one: 5 is included and 4 is excluded, which leaves only 5.
    EXPECT_EQ(r.Range(5, 4), 5);
    for (int i = 0; i < 1000; ++i) {
        // The distance between these ends is 2^32 - 1, too large for an int, so a width computed
        // in signed arithmetic would overflow.
        const int v = r.Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
        EXPECT_GT(r.Range(INT_MAX, INT_MIN), INT_MIN);
    }
}

// The mapping is tested directly because random draws would seldom land on the exact end values.
TEST(RandomTest, ValueMappingReachesBothEnds) {
    EXPECT_EQ(Random::UnitFromBits(0), 0.0f);
    EXPECT_EQ(Random::UnitFromBits(Random::kValueSteps - 1), 1.0f);
    EXPECT_LT(Random::UnitFromBits(Random::kValueSteps - 2), 1.0f);
    EXPECT_GT(Random::UnitFromBits(1), 0.0f);
}

TEST(RandomTest, FloatRangeIncludesBothEnds) {
    struct Case { float min, max; };
    const Case cases[] = {{0.0f, 1.0f}, {8.0f, 11.0f}, {100.0f, 230.0f}, {-1.0f, 1.0f}, {2.0f, -3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Range(" << c.min << "f, " << c.max << "f)");
        const float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        Random r(11);
        // Each extreme starts at the opposite end, so the first draw replaces it.
        float smallest = hi, largest = lo;
        double sum = 0;
        const int n = 20000;
        for (int i = 0; i < n; ++i) {
            const float v = r.Range(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            smallest = std::min(smallest, v);
            largest = std::max(largest, v);
            sum += v;
        }
        const float span = hi - lo;
        // For 100 to 230 the smallest draw must be under 100.13. About 20 of the 20000 draws
        // should fall in that slice, and the mean may stray 2.6 from 165.
        EXPECT_LT(smallest - lo, span * 0.001f);
        EXPECT_LT(hi - largest, span * 0.001f);
        EXPECT_NEAR(sum / n, (lo + hi) / 2.0, span * 0.02);
    }
    Random r(5);
    EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
    for (int i = 0; i < 1000; ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(RandomTest, InsideUnitSphereFillsTheBall) {
    Random r(99);
    Vec3 sum;
    int outer = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const Vec3 p = r.InsideUnitSphere();
        ASSERT_LE(p.SqrLength(), 1.0f);
        sum += p;
        // The comparison adds 1 or 0, which counts the points in the outer shell.
        outer += p.Length() > 0.9f;
    }
    EXPECT_NEAR(sum.x / n, 0.0f, 0.02f);
    EXPECT_NEAR(sum.y / n, 0.0f, 0.02f);
    EXPECT_NEAR(sum.z / n, 0.0f, 0.02f);
    // Uniform in volume: the shell beyond 0.9 holds 1 - 0.9^3 = 27.1% of the points.
    EXPECT_NEAR(static_cast<double>(outer) / n, 0.271, 0.02);
}

TEST(RandomTest, GuidIsVersion4Text) {
    // The fixed 4 is the version digit, and [89ab] holds the variant bits. regex_match must
    // consume the whole string, so braces or uppercase digits fail.
    const std::regex shape("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    Random r(2024);
    std::set<std::string> seen;
    for (int i = 0; i < 500; ++i) {
        const std::string g = r.NewGuid();
        ASSERT_EQ(g.size(), 36u);
        ASSERT_TRUE(std::regex_match(g, shape)) << g;
        seen.insert(g);
    }
    // The set drops duplicates, so a full count means no GUID was repeated.
    EXPECT_EQ(seen.size(), 500u);
}

}  // namespace
}  // namespace isles
