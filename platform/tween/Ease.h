#pragma once
// Easing curves: progress t in [0, 1] to eased progress, 0 at t = 0 and 1 at t = 1.
//   Linear     t
//   OutQuad    1 − (1 − t)²                      fast start, gentle stop (the default)
//   InBack     (s + 1)·t³ − s·t²,  s = 1.70158    pulls back below 0 first (to about −0.1)
//   OutBack    1 + (s + 1)·(t − 1)³ + s·(t − 1)²  overshoots 1 (to about 1.1), then settles
//   InOutSine  (1 − cos(π·t)) / 2
//   Flash      1 − (1 − t)·|cos(4π·t)|           flickers: it touches the end value at t = 1/8,
//              3/8, 5/8 and 7/8 and drops back to the plain progress t at t = 1/4, 1/2, 3/4, so
//              it blinks between end value and a floor that closes in; never outside [0, 1].
#include <cmath>
#include <cstdint>

#include "platform/core/Enum.h"
#include "platform/util/Math.h"
#include "platform/util/PortableMath.h"

namespace isles {
enum class Ease : uint8_t { Linear, OutQuad, InBack, OutBack, InOutSine, Flash };
}
ISLES_ENUM_NAMES(isles::Ease, "Linear", "OutQuad", "InBack", "OutBack", "InOutSine", "Flash")

namespace isles {

constexpr float kBackOvershoot = 1.70158f;

// The two eases that take a cosine, in parts, so that a walk can work out many cosines together:
// EaseFromCos(e, t, Cos(CosArgument(e, t))) is EaseValue(e, t) where EaseTakesCos(e).
inline bool EaseTakesCos(Ease ease) { return ease == Ease::InOutSine || ease == Ease::Flash; }
inline float CosArgument(Ease ease, float t) { return ease == Ease::Flash ? 4.0f * kPi * t : kPi * t; }
inline float EaseFromCos(Ease ease, float t, float c) {
    return ease == Ease::Flash ? 1.0f - (1.0f - t) * std::fabs(c) : 0.5f * (1.0f - c);
}

// Inline: the tween walk calls it for every tween every frame.
inline float EaseValue(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InBack: return (kBackOvershoot + 1.0f) * t * t * t - kBackOvershoot * t * t;
        case Ease::OutBack: {
            float u = t - 1.0f;
            return 1.0f + (kBackOvershoot + 1.0f) * u * u * u + kBackOvershoot * u * u;
        }
        case Ease::InOutSine: return EaseFromCos(Ease::InOutSine, t, Cos(CosArgument(Ease::InOutSine, t)));
        case Ease::Flash: return EaseFromCos(Ease::Flash, t, Cos(CosArgument(Ease::Flash, t)));
    }
    return t;
}

}  // namespace isles
