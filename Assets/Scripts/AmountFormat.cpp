#include "AmountFormat.h"

#include <cmath>

#include "platform/util/NumberFormat.h"

std::string AmountFormat::TwoDecimals(float amount) { return Scaled(amount, 2); }

std::string AmountFormat::OneDecimal(float amount) { return Scaled(amount, 1); }

std::string AmountFormat::Integer(int amount) {
    if (amount >= 1000000000) return TruncateAndFormat(static_cast<float>(amount), 1e9f, "B", 2);
    if (amount >= 1000000) return TruncateAndFormat(static_cast<float>(amount), 1e6f, "M", 2);
    if (amount >= 1000) return TruncateAndFormat(static_cast<float>(amount), 1e3f, "K", 2);
    return std::to_string(amount);
}

std::string AmountFormat::TruncateAndFormat(float value, float divisor, std::string_view suffix,
                                            int decimals) {
    const float scale = decimals == 1 ? 10.0f : 100.0f;
    // Each step rounds to a float on its own; folding them would change which values lose a digit.
    const float quotient = value / divisor;
    const float shifted = quotient * scale;
    const float truncated = std::floor(shifted) / scale;
    const char* pattern = decimals == 1 ? "0.#" : "F2";
    return isles::FormatNumber(truncated, pattern) + std::string(suffix);
}

std::string AmountFormat::Scaled(float amount, int decimals) {
    if (amount >= 1e9f) return TruncateAndFormat(amount, 1e9f, "B", decimals);
    if (amount >= 1e6f) return TruncateAndFormat(amount, 1e6f, "M", decimals);
    if (amount >= 1e3f) return TruncateAndFormat(amount, 1e3f, "K", decimals);
    return isles::FormatNumber(amount, "0");
}
