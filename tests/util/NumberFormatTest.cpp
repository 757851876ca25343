// Number texts: .NET-style patterns on single-precision values, the general format, rounding to
// integers and the composite formatter, with the examples the game's rules give.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"

namespace isles {
namespace {

// Pins down how numbers become text and how floats become integers, mostly through tables of input
// and expected result. Two rounding rules live side by side: the patterns take an exact half away
// from zero, while RoundToInt takes it to the even neighbour, so 2.5 is written "3" but converts
// to 2. Composite formatting applies the same patterns inside placeholders. Unsupported patterns
// and bad placeholders still give a text and log a warning, which the tests read through a log
// capture.
struct FloatCase {
    float value;
    const char* pattern;
    const char* expected;
};

TEST(NumberFormatTest, PatternsOnFloats) {
    // The sign is settled after rounding: -0.4 with "0" becomes plain "0", while -0.5 rounds to
    // "-1". It doesn't count towards the width either, so -5 with "00" is "-05". A "#" writes a
    // digit only where one is needed, which is why 0.5 with "#.##" has no leading zero, and a
    // quoted "#" is plain text.
    const FloatCase cases[] = {
        {1.04f, "F2", "1.04"},  // 1.03999996... rounds, not truncates
        {2.5e6f, "F2", "2500000.00"},
        {0.0f, "F2", "0.00"},
        {-0.001f, "F2", "0.00"},  // no "-0.00"
        {2.675f, "F2", "2.67"},   // really 2.67499995...
        {0.125f, "F2", "0.13"},   // exact half: away from zero
        {2.5f, "F0", "3"},
        {0.25f, "F1", "0.3"},
        {-1.5f, "F0", "-2"},
        {7.0f, "F", "7.00"},
        {1234567.0f, "N0", "1,234,567"},
        {-1234567.0f, "N0", "-1,234,567"},
        {999.0f, "N0", "999"},
        {1000.0f, "N0", "1,000"},
        {1234.5f, "N2", "1,234.50"},
        {2.5f, "0", "3"},  // halves away from zero, like .NET custom patterns
        {3.5f, "0", "4"},
        {0.5f, "0", "1"},
        {-0.5f, "0", "-1"},
        {-0.4f, "0", "0"},
        {999.7f, "0", "1000"},
        {999.4f, "0", "999"},
        {5.0f, "00", "05"},
        {123.0f, "00", "123"},
        {-5.0f, "00", "-05"},
        {1.0f, "0.#", "1"},
        {1.2f, "0.#", "1.2"},
        {1.25f, "0.#", "1.3"},
        {0.04f, "0.#", "0"},
        {2.5f, "0.##", "2.5"},
        {0.125f, "0.##", "0.13"},
        {1.5f, "0.00", "1.50"},
        {0.5f, "#.##", ".5"},
        {0.0f, "#", ""},
        {1234567.0f, "#,##0", "1,234,567"},
        {5.0f, "0 pts", "5 pts"},
        {5.0f, "'#'0", "#5"},
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "FormatNumber(" << c.value << "f, \"" << c.pattern << "\")");
        EXPECT_EQ(FormatNumber(c.value, c.pattern), c.expected);
    }
}

// The amount formatting of the game: truncate to hundredths (tenths) in single precision, then write.
TEST(NumberFormatTest, TruncatedAmounts) {
    // Every step stays in float, since the lost precision is part of the result. For 1050 over
    // 1000 the quotient is about 1.04999995, times 100 is about 104.99999, and the floor gives
    // 104, so 1.04.
    auto hundredths = [](float v, float divisor) { return std::floor(v / divisor * 100.0f) / 100.0f; };
    auto tenths = [](float v, float divisor) { return std::floor(v / divisor * 10.0f) / 10.0f; };
    EXPECT_EQ(FormatNumber(hundredths(1050.0f, 1000.0f), "F2"), "1.04");  // 1.05 is just below in float
    EXPECT_EQ(FormatNumber(hundredths(1234.0f, 1000.0f), "F2"), "1.23");
    EXPECT_EQ(FormatNumber(hundredths(1999.0f, 1000.0f), "F2"), "1.99");
    EXPECT_EQ(FormatNumber(hundredths(999999.0f, 1000.0f), "F2"), "999.99");
    EXPECT_EQ(FormatNumber(hundredths(2.5e6f, 1e6f), "F2"), "2.50");
    EXPECT_EQ(FormatNumber(hundredths(1e9f, 1e9f), "F2"), "1.00");
    EXPECT_EQ(FormatNumber(tenths(1234.0f, 1000.0f), "0.#"), "1.2");
    EXPECT_EQ(FormatNumber(tenths(1000.0f, 1000.0f), "0.#"), "1");
    EXPECT_EQ(FormatNumber(tenths(1999.0f, 1000.0f), "0.#"), "1.9");
    // 999.999 times 10 floors to 9999, giving 999.9; rounding instead would have shown 1000.
    EXPECT_EQ(FormatNumber(tenths(999999.0f, 1000.0f), "0.#"), "999.9");
    EXPECT_EQ(FormatNumber(tenths(1.5e6f, 1e6f), "0.#"), "1.5");
}

TEST(NumberFormatTest, GeneralFormatOfFloats) {
    // The small values bracket the change of notation: 0.00001 is still written out, and 0.000001
    // takes an exponent of at least two digits. Negative zero loses its sign.
    const std::pair<float, const char*> cases[] = {
        {5.0f, "5"},
        {3.25f, "3.25"},
        {2.5f, "2.5"},
        {10.0f, "10"},
        {0.1f, "0.1"},
        {0.3f, "0.3"},
        {1.04f, "1.04"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {-2.5f, "-2.5"},
        {1234567.0f, "1234567"},
        {1.0000001f, "1"},         // shortest would need 8 digits; the game writes 7 at most
        {59.999996f, "60"},
        {3.14159265f, "3.141593"},
        {0.00001f, "0.00001"},
        {0.000001f, "1E-06"},
        {1e15f, "1E+15"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(testing::Message() << "FormatFloat(" << value << "f)");
        EXPECT_EQ(FormatFloat(value), expected);
        EXPECT_EQ(FormatNumber(value, "G"), expected);
        EXPECT_EQ(FormatNumber(value, ""), expected);
    }
}

TEST(NumberFormatTest, DoublesAndIntegers) {
    // The double sum is really 0.30000000000000004; the digit limit hides the tail.
    EXPECT_EQ(FormatNumber(0.1 + 0.2, "G"), "0.3");  // 15 significant digits at most
    EXPECT_EQ(FormatNumber(1.0 / 3.0, ""), "0.333333333333333");
    EXPECT_EQ(FormatNumber(1e20, "G"), "1E+20");
    EXPECT_EQ(FormatNumber(0.5, "0"), "1");
    EXPECT_EQ(FormatNumber(2.5, "F0"), "3");
    EXPECT_EQ(FormatNumber(3.14159, "G3"), "3.14");
    EXPECT_EQ(FormatNumber(12345, "N0"), "12,345");
    EXPECT_EQ(FormatNumber(7, "F2"), "7.00");
    EXPECT_EQ(FormatNumber(5, "D3"), "005");
    EXPECT_EQ(FormatNumber(-5, "00"), "-05");
    EXPECT_EQ(FormatNumber(0, "G"), "0");
    // Must not pass through a double, which can't hold every integer above 2^53: this one would
    // come out ending in 808 instead of 807.
    EXPECT_EQ(FormatNumber(INT64_MAX, "N0"), "9,223,372,036,854,775,807");
    // The magnitude is one more than INT64_MAX, so simply negating the value as int64_t would
    // overflow.
    EXPECT_EQ(FormatNumber(INT64_MIN, ""), "-9223372036854775808");
    EXPECT_EQ(FormatNumber(1e300, "F0").size(), 301u);  // exact digits, no crash
}

TEST(NumberFormatTest, UnsupportedPatternFallsBackWithWarning) {
    // These tests have no fixture to restore the echo, so it is switched back by hand at the end;
    // the checks between are EXPECTs, which don't return early.
    Log::SetEcho(false);
    LogCapture log;
    // The value is still written, in the general format, and the warning quotes the refused
    // pattern.
    EXPECT_EQ(FormatNumber(2.5f, "E2"), "2.5");
    EXPECT_TRUE(log.ContainsSubstring("unsupported pattern \"E2\""));
    Log::SetEcho(true);
}

TEST(NumberFormatTest, RoundToIntHalvesToEven) {
    // Values beyond the int range clamp to its ends, as with 1e10. The halves are exact in float
    // too, so the cast in the loop doesn't move them off the tie.
    const std::pair<double, int> cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {-0.5, 0},
        {2.4, 2}, {2.6, 3}, {-2.6, -3}, {0.0, 0}, {1e10, INT_MAX}, {-1e10, INT_MIN},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(testing::Message() << "RoundToInt(" << value << ")");
        EXPECT_EQ(RoundToInt(value), expected);
        EXPECT_EQ(RoundToInt(static_cast<float>(value)), expected);
    }
    // The floats right beside 2.5 are no longer ties, so they go to the nearest integer and not to
    // the even one.
    EXPECT_EQ(RoundToInt(std::nextafter(2.5f, 0.0f)), 2);
    EXPECT_EQ(RoundToInt(std::nextafter(2.5f, 3.0f)), 3);
    EXPECT_EQ(RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(RoundToInt(2147483647.0), INT_MAX);

    // An upgrade hub's range grows by 1.35 a level, each product rounded in single precision.
    int x = 800, y = 1200;
    // Each rounded level feeds the next, and that shows: 1200 goes to 1620, 2187, 2952, 3985 and
    // 5380, whereas 1200 times 1.35 to the fifth is about 5380.84 and would round to 5381.
    const int expected[][2] = {{1080, 1620}, {1458, 2187}, {1968, 2952}, {2657, 3985}, {3587, 5380}};
    for (const auto& e : expected) {
        x = RoundToInt(static_cast<float>(x) * 1.35f);
        y = RoundToInt(static_cast<float>(y) * 1.35f);
        EXPECT_EQ(x, e[0]);
        EXPECT_EQ(y, e[1]);
    }
}

TEST(NumberFormatTest, FloorAndCeil) {
    // Floor goes towards minus infinity and not towards zero, so -0.5 gives -1. Results outside
    // the int range clamp, as in RoundToInt.
    EXPECT_EQ(FloorToInt(2.9f), 2);
    EXPECT_EQ(FloorToInt(-0.5f), -1);
    EXPECT_EQ(CeilToInt(2.1f), 3);
    EXPECT_EQ(CeilToInt(-0.5f), 0);
    EXPECT_EQ(FloorToInt(3e9f), INT_MAX);
    EXPECT_EQ(CeilToInt(-3e9f), INT_MIN);
}

TEST(NumberFormatTest, CompositeFormat) {
    struct Case {
        std::string actual;
        const char* expected;
    };
    // 59.5 seconds must show as 00:59. The "00" pattern alone would round the seconds up to 60, so
    // minutes and seconds are floored before formatting.
    const float timer = 59.5f;
    // Doubled braces are read from the left: "{{{0}}}" is a literal brace, the placeholder, then a
    // literal brace. A lone closing brace is kept. A positive width pads on the left, a negative
    // one on the right.
    const Case cases[] = {
        {Format("{0:00}:{1:00}", 1, 5), "01:05"},
        {Format("{0:00}:{1:00}", FloorToInt(timer / 60), FloorToInt(std::fmod(timer, 60.0f))), "00:59"},
        {Format("Level {0} {1} Needed", 2, std::string("Pickaxe")), "Level 2 Pickaxe Needed"},
        {Format("Level {0} {1} Needed", 3.0f, "Axe"), "Level 3 Axe Needed"},
        {Format("{0} UI", "Wood"), "Wood UI"},
        {Format("{0}: {1}", "Speed", 2.5f), "Speed: 2.5"},
        {Format("{0:N0}", 12345), "12,345"},
        {Format("{0:F2}{1}", 1.04f, "K"), "1.04K"},
        {Format("{0:0.#}", 1.0f), "1"},
        {Format("{0} {0}", 7), "7 7"},
        {Format("Gather {{amount}} units of {0}.", "Wood"), "Gather {amount} units of Wood."},
        {Format("{{{0}}}", 1), "{1}"},
        {Format("a}b"), "a}b"},
        {Format("[{0,5}|{0,-5}]", 42), "[   42|42   ]"},
        {Format("{0} {1} {2}", true, 0.5, int64_t{10000000000}), "True 0.5 10000000000"},
        {Format("{0}-{1}", std::vector<FormatArg>{1, "a"}), "1-a"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(NumberFormatTest, BadPlaceholdersStayInTheText) {
    Log::SetEcho(false);
    LogCapture log;
    EXPECT_EQ(Format("{1} left", 5), "{1} left");
    // A bad placeholder doesn't stop the rest: {x} stays as written and {0} is still filled.
    EXPECT_EQ(Format("{x} {0}", 5), "{x} 5");
    EXPECT_EQ(Format("{0", 5), "{0");
    EXPECT_EQ(Format("{}"), "{}");
    // One line for each of the four calls above: index out of range, not a number, never closed,
    // and no index.
    EXPECT_EQ(log.Lines().size(), 4u);
    EXPECT_TRUE(log.ContainsSubstring("{1}"));
    Log::SetEcho(true);
}

}  // namespace
}  // namespace isles
