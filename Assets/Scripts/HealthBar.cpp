/*
 * Fades a bar and works out its two fills without holding state, so the caller has to keep the
 * trailing health that Trail returns.
 */
#include "HealthBar.h"

#include <algorithm>

#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/OpacityGroup.h"

using namespace isles;

void HealthBar::Fade(const Ref<GameObject>& bar, float alpha) {
    OpacityGroup* group = bar ? bar->GetComponent<OpacityGroup>() : nullptr;
    if (!group) return;
    Tweens::KillTweensOf(*group);
    Tween fade = Tweens::Fade(*group, alpha, kFadeSeconds);
    // The reference is tested again because the bar may be gone by the time the fade ends.
    if (alpha <= 0) fade.OnComplete([bar] { if (bar) bar->SetActive(false); });
}

float HealthBar::Trail(float slowHealth, float health, float dt) {
    // The clamp keeps a long frame from overshooting: with a gap of 40, a dt of 0.02 closes 4 of
    // it, and 0.2 or more closes it all.
    if (slowHealth != health) slowHealth += (health - slowHealth) * std::clamp(5 * dt, 0.0f, 1.0f);
    return slowHealth;
}

void HealthBar::Fill(Image* fast, Image* slow, float health, float slowHealth, float maxHealth) {
    if (fast) fast->SetFillAmount(health / maxHealth);
    if (slow) slow->SetFillAmount(slowHealth / maxHealth);
}
