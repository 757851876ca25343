#pragma once
// Single-precision functions that give the same bits on every build. The C libraries' float sin,
// cos, tan, asin, acos, atan, atan2 and hypot differ in the last bit between the desktop's and the
// browser's, and one bit is enough for two runs of the same seed to part ways. Their double
// functions agree to far below a float's last bit, so these evaluate in double and round once;
// hypot is plain IEEE arithmetic (exact products, one rounded sum, a correctly rounded sqrt).
// (powf, expf, logf, exp2f and log2f already agree and are left alone.) Game state goes through
// these; drawing may use the C library directly.
#include <cmath>
#include "platform/util/PortableMath.h"

namespace isles {

inline float Sin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
inline float Cos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
inline float Tan(float x) { return static_cast<float>(std::tan(static_cast<double>(x))); }
inline float Asin(float x) { return static_cast<float>(std::asin(static_cast<double>(x))); }
inline float Acos(float x) { return static_cast<float>(std::acos(static_cast<double>(x))); }
inline float Atan(float x) { return static_cast<float>(std::atan(static_cast<double>(x))); }
inline float Atan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
inline float Hypot(float x, float y) {
    const double dx = x, dy = y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

}  // namespace isles
