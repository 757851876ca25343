#pragma once
// The diamond balance and its HUD counter, which glides towards the balance and snaps to it
// within 0.01. The grant developer key adds 200 to 999 diamonds. Needs GameUI (its diamondText) in the
// scene.
#include <string>

#include "FormattedText.h"
#include "platform/core/Component.h"

class GameUI;

class DiamondManager : public isles::Behaviour {
    ISLES_COMPONENT(DiamondManager)
public:
    void Reflect(isles::Archive& ar) override;

    void Start() override;
    void Update() override;

    void AdjustDiamonds(float amount) { diamonds += amount; }
    float Diamonds() const { return diamonds; }
    float DisplayedDiamonds() const { return displayedDiamonds; }
    // A saved balance, shown at once rather than counted up to.
    void RestoreDiamonds(float amount) { diamonds = displayedDiamonds = amount; }

private:
    isles::Ref<GameUI> ui;
    float diamonds = 0;  // fractions of a diamond stay in the balance
    float displayedDiamonds = 0;
    FormattedText<float> shown_;

    // One decimal after K, M or B; a whole number below 1000.
    static std::string FormatResourceAmount(float amount);
};
