#pragma once
// Short texts for large amounts: K from 1000, M from a million, B from a billion. The value is
// truncated, never rounded up (999,999 reads 999.99K), and the arithmetic is single precision on
// purpose: 1050 reads 1.04K because 1050 / 1000 falls just below 1.05 as a float. Below 1000 a
// float is rounded to a whole number (999.7 reads 1000) and an integer is written as it is.
// Every counter of the game formats through here.
#include <string>
#include <string_view>

class AmountFormat {
public:
    // Two decimals after the suffix: 1234 -> "1.23K", 2.5e6 -> "2.50M".
    static std::string TwoDecimals(float amount);
    // At most one decimal, no trailing zero: 1234 -> "1.2K", 1000 -> "1K".
    static std::string OneDecimal(float amount);
    // Thresholds compared as integers, then two decimals: 999 -> "999", 1500 -> "1.50K".
    static std::string Integer(int amount);

    // value / divisor floored to `decimals` places (1 or 2), written with the suffix.
    static std::string TruncateAndFormat(float value, float divisor, std::string_view suffix,
                                         int decimals);

private:
    static std::string Scaled(float amount, int decimals);
};
