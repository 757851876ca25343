/*
 * Starts a fade and a scale tween of equal length to open or close a panel.
 */
#include "HubPanel.h"

#include "platform/tween/TweenManager.h"
#include "platform/ui/OpacityGroup.h"

using namespace isles;

namespace {
void TweenPanel(OpacityGroup* group, GameObject* panel, float alpha, float scale, Ease ease) {
    if (group) Tweens::Fade(*group, alpha, HubPanel::kTweenSeconds);
    if (panel) Tweens::Scale(panel->transform(), scale, HubPanel::kTweenSeconds).SetEase(ease);
}
}  // namespace

void HubPanel::Open(OpacityGroup* group, GameObject* panel) { TweenPanel(group, panel, 1, kOpenScale, Ease::OutBack); }
// The object is shrunk to zero but not deactivated, so Open has nothing to switch back on.
void HubPanel::Close(OpacityGroup* group, GameObject* panel) { TweenPanel(group, panel, 0, 0, Ease::InBack); }
