/*
 * Clears the cover at Start, then on FadeOut blocks input and tweens the cover's opacity to 1.
 * Both look up the OpacityGroup on their own object; without one Start does nothing and FadeOut
 * logs a warning.
 */
#include "ScreenFade.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/util/Log.h"

using namespace isles;

void ScreenFade::Reflect(Archive& ar) { Field(ar, "duration", duration); }

void ScreenFade::Operations(OperationTable& ops) { ops.Add("FadeOut", [this] { FadeOut(); }); }

void ScreenFade::Start() {
    if (auto* group = gameObject().GetComponent<OpacityGroup>()) {
        group->alpha = 0;
        group->blocksInput = false;
    }
}

void ScreenFade::FadeOut() {
    auto* group = gameObject().GetComponent<OpacityGroup>();
    if (!group) {
        Log::Warning("ScreenFade on '" + gameObject().name + "' has no OpacityGroup to fade");
        return;
    }
    // Blocking is set at once and not when the tween ends, so it covers the whole fade.
    group->blocksInput = true;  // nothing is pressed on the way out
    Tweens::Fade(*group, 1, duration).SetEase(Ease::Linear).SetUnscaled(true);
}

ISLES_REGISTER_COMPONENT(ScreenFade)
