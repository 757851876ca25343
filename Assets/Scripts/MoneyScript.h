#pragma once
// The money balance of the HUD, with a displayed value that glides towards it, and a writer of
// short amounts ("1.23K") into any label. Nothing else in the game calls it; UI events may, and
// the grant developer key adds a random 200 to 999.
#include <string>

#include "DependencyClasses.h"
#include "platform/core/Component.h"

namespace isles {
class TextLabel;
}

class MoneyScript : public isles::Behaviour {
    ISLES_COMPONENT(MoneyScript)
public:
    float money = 0;  // starting balance

    void Reflect(isles::Archive& ar) override;
    void Operations(isles::OperationTable& ops) override;
    void Start() override;
    void Update() override;

    void AdjustMoney(float amount) { money += amount; }
    // `type` is not used; the label gets the amount in the short form.
    void UpdateResourceDisplay(ResourceType type, float amount, isles::TextLabel& uiElement);

    float displayedMoney() const { return displayedMoney_; }
    // A saved balance, shown at once rather than counted up to.
    void RestoreMoney(float amount) { money = displayedMoney_ = amount; }

private:
    float displayedMoney_ = 0;

    void GlideDisplayedMoney(float dt);
    static std::string FormatResourceAmount(float amount);
};
