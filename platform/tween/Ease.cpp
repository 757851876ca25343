/*
 * Maps linear progress to eased progress, one stateless formula per curve.
 */
#include "platform/tween/Ease.h"

#include <cmath>

#include "platform/util/Math.h"
#include "platform/util/PortableMath.h"

namespace isles {

float EaseValue(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InBack: return (kBackOvershoot + 1.0f) * t * t * t - kBackOvershoot * t * t;
        case Ease::OutBack: {
            // At t = 0.5, u is -0.5 and the result about 1.088, already past the end value.
            float u = t - 1.0f;
            return 1.0f + (kBackOvershoot + 1.0f) * u * u * u + kBackOvershoot * u * u;
        }
        case Ease::InOutSine: return 0.5f * (1.0f - Cos(kPi * t));
        case Ease::Flash: return 1.0f - (1.0f - t) * std::fabs(Cos(4.0f * kPi * t));
    }
    // Reached only by a value that names no enumerator; progress then stays linear.
    return t;
}

}  // namespace isles
