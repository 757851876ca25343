#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "AmountFormat.h"
#include "platform/util/NumberFormat.h"

namespace {

struct FloatCase {
    float amount;
    const char* twoDecimals;
    const char* oneDecimal;
};

}  // namespace

TEST(AmountFormat, FloatVariantsTruncateAndNeverRoundUp) {
    const FloatCase cases[] = {
        {0, "0", "0"},
        {999, "999", "999"},
        {999.7f, "1000", "1000"},  // below 1000 rounds to a whole number
        {1000, "1.00K", "1K"},
        {1050, "1.04K", "1K"},  // 1050 / 1000 is just below 1.05 as a float
        {1234, "1.23K", "1.2K"},
        {1999, "1.99K", "1.9K"},
        {999999, "999.99K", "999.9K"},
        {1000000, "1.00M", "1M"},
        {2500000, "2.50M", "2.5M"},
        {3000000, "3.00M", "3M"},
        {1000000000, "1.00B", "1B"},
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(AmountFormat::TwoDecimals(c.amount), c.twoDecimals);
        EXPECT_EQ(AmountFormat::OneDecimal(c.amount), c.oneDecimal);
    }
}

TEST(AmountFormat, IntegerVariantComparesThresholdsAsIntegers) {
    const std::pair<int, const char*> cases[] = {
        {-5, "-5"},          {0, "0"},           {999, "999"},         {1000, "1.00K"},
        {1050, "1.04K"},     {1500, "1.50K"},    {999999, "999.99K"},  {1000000, "1.00M"},
        {999999999, "1000.00M"},  // a billion as a float, but compared as an int it is not one
        {1000000000, "1.00B"}, {2147483647, "2.14B"},
    };
    for (auto [amount, text] : cases) {
        SCOPED_TRACE(amount);
        EXPECT_EQ(AmountFormat::Integer(amount), text);
    }
}

// The counters write their short texts without the shared formatter for everyday values; the text
// must still be the shared formatter's to the byte. The reference below is that formatter on the
// same truncated value, the way the counters always formatted.
namespace {

std::string Reference(float amount, int decimals) {
    auto truncated = [&](float divisor, const char* suffix) {
        const float scale = decimals == 1 ? 10.0f : 100.0f;
        const float q = amount / divisor;
        const float shifted = q * scale;
        const float t = std::floor(shifted) / scale;
        return isles::FormatNumber(t, decimals == 1 ? "0.#" : "F2") + suffix;
    };
    if (amount >= 1e9f) return truncated(1e9f, "B");
    if (amount >= 1e6f) return truncated(1e6f, "M");
    if (amount >= 1e3f) return truncated(1e3f, "K");
    return isles::FormatNumber(amount, "0");
}

}  // namespace

TEST(AmountFormat, WritesExactlyWhatTheSharedFormatterWrites) {
    std::vector<float> values = {0.0f, -0.0f, 0.5f, -0.5f, 1.5f, 2.5f, -2.5f, -0.49999997f, 0.49999997f,
                                 999.5f, 999.49994f, -999.5f, 1e13f, -1e13f, 9.999999e12f, 4.5e15f,
                                 1e30f, -1e30f, 3.4028235e38f, -3.4028235e38f, 1e-30f, -1e-30f,
                                 INFINITY, -INFINITY, NAN, 1000.0f, 1049.9999f, 1050.0f, 999999.94f,
                                 1e9f, 2.147483e9f, 123456789.0f, 8388607.5f, 16777216.0f};
    // Halves and tenths around every whole number a counter shows, where rounding ties live.
    for (int k = -1100; k <= 1100; ++k) {
        values.push_back(static_cast<float>(k) + 0.5f);
        values.push_back(std::nextafter(static_cast<float>(k) + 0.5f, 0.0f));
        values.push_back(static_cast<float>(k) * 1.005f);
        values.push_back(static_cast<float>(k) * 1000.0f + 5.0f);
    }
    std::mt19937 rng(7);
    for (int i = 0; i < 100000; ++i) {
        uint32_t bits = static_cast<uint32_t>(rng());
        float f;
        std::memcpy(&f, &bits, sizeof f);
        values.push_back(f);
        values.push_back(std::ldexp(static_cast<float>(rng() % 1000000), -static_cast<int>(rng() % 12)));
    }
    int wrong = 0;
    for (float v : values) {
        for (int decimals : {1, 2}) {
            const std::string got = decimals == 1 ? AmountFormat::OneDecimal(v) : AmountFormat::TwoDecimals(v);
            const std::string want = Reference(v, decimals);
            if (got != want && ++wrong <= 10)
                ADD_FAILURE() << "value " << v << " (" << decimals << " decimals): got " << got << ", want " << want;
        }
    }
    EXPECT_EQ(wrong, 0);
}
