#pragma once
// A full-screen cover that fades in over `duration` seconds of real time when FadeOut runs (a
// clip event of the transition's animator), so leaving the game visibly darkens the screen.
// Needs an OpacityGroup on its object; the cover starts clear and lets hits through until then.
#include "platform/core/Component.h"

class ScreenFade : public isles::Behaviour {
    ISLES_COMPONENT(ScreenFade)
public:
    float duration = 1;

    void Reflect(isles::Archive& ar) override;
    void Operations(isles::OperationTable& ops) override;
    void Start() override;

    void FadeOut();
};
