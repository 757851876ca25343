#pragma once
// The health bar over an enemy and over the player: an object carrying an OpacityGroup over two
// fills. The fast fill shows the health at once and the slow one trails after it, so a blow
// leaves a fading strip; a hit fades the bar in, a quiet spell fades it out and switches it off.
#include "platform/core/GameObject.h"

namespace isles {
class Image;
}

class HealthBar {
public:
    static constexpr float kFadeSeconds = 0.35f;

    // A fade replaces the one under way, so a hit during the fade-out is not hidden by its end.
    // A bar without an OpacityGroup is left alone.
    static void Fade(const isles::Ref<isles::GameObject>& bar, float alpha);
    // The trailing health after a frame of `dt` seconds: it closes five times `dt` of the gap.
    static float Trail(float slowHealth, float health, float dt);
    static void Fill(isles::Image* fast, isles::Image* slow, float health, float slowHealth, float maxHealth);
};
