#pragma once
// Opacity over a whole subtree: everything on this object and beneath it is drawn with `alpha`
// multiplied in (nested groups multiply). With `blocksInput` off, no widget in the subtree takes
// pointer hits, so hits fall through to whatever lies beneath.
#include "platform/core/Component.h"
#include "platform/util/Math.h"

namespace isles {

class OpacityGroup final : public Behaviour {
    ISLES_COMPONENT(OpacityGroup)
public:
    float alpha = 1;
    bool blocksInput = true;

    void Reflect(Archive& ar) override {
        Field(ar, "alpha", alpha);
        Field(ar, "blocksInput", blocksInput);
    }

    float ClampedAlpha() const { return Clamp01(alpha); }
};

}  // namespace isles
