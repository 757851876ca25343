#include "AmountFormat.h"

#include <cmath>
#include <cstdint>

#include "platform/util/NumberFormat.h"

namespace {

// The three patterns the counters use ("0", "0.#", "F2"), written straight into a short string
// for moderate values, so a counter that moves every frame never allocates. The result is the
// shared formatter's to the byte: the exact value, rounded half away from zero at `decimals`
// places, no minus sign on a zero, and for "0.#" a fraction of 0 left out. Multiplying a float by
// 1, 10 or 100 and adding one half is exact in double precision below 2^52, hence the bound; other
// values (huge, infinite, NaN) go to the shared formatter. False when the value is not taken.
bool ShortFixed(float value, int decimals, bool dropZeroFraction, std::string_view suffix, std::string& out) {
    const double a = std::fabs(static_cast<double>(value));
    if (!(a < 1e13)) return false;
    const int scale = decimals == 0 ? 1 : decimals == 1 ? 10 : 100;
    const uint64_t n = static_cast<uint64_t>(std::floor(a * scale + 0.5));
    char buf[40];
    char* end = buf + sizeof buf;
    char* p = end;
    uint64_t whole = n / static_cast<uint64_t>(scale);
    uint64_t frac = n % static_cast<uint64_t>(scale);
    if (decimals > 0 && !(dropZeroFraction && frac == 0)) {
        for (int i = 0; i < decimals; ++i, frac /= 10) *--p = static_cast<char>('0' + frac % 10);
        *--p = '.';
    }
    do {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole);
    if (value < 0 && n != 0) *--p = '-';
    out.assign(p, end);
    out.append(suffix);
    return true;
}

}  // namespace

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
    std::string text;
    if (ShortFixed(truncated, decimals == 1 ? 1 : 2, decimals == 1, suffix, text)) return text;
    const char* pattern = decimals == 1 ? "0.#" : "F2";
    return isles::FormatNumber(truncated, pattern) + std::string(suffix);
}

std::string AmountFormat::Scaled(float amount, int decimals) {
    if (amount >= 1e9f) return TruncateAndFormat(amount, 1e9f, "B", decimals);
    if (amount >= 1e6f) return TruncateAndFormat(amount, 1e6f, "M", decimals);
    if (amount >= 1e3f) return TruncateAndFormat(amount, 1e3f, "K", decimals);
    std::string text;
    if (ShortFixed(amount, 0, false, {}, text)) return text;
    return isles::FormatNumber(amount, "0");
}
