#include <gtest/gtest.h>

#include "AmountFormat.h"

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
