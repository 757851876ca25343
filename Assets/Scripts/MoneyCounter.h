#pragma once
// The money balance on the HUD: writes the balance's gliding displayed value into `moneyText`
// after every frame's updates, in the money's own short form ("1.23K"), the way the diamond
// counter shows the diamonds. Needs a MoneyScript (`money`, else the one on this object).
#include "platform/core/Component.h"

namespace isles {
class TextLabel;
}
class MoneyScript;

class MoneyCounter : public isles::Behaviour {
    ISLES_COMPONENT(MoneyCounter)
public:
    isles::Ref<MoneyScript> money;
    isles::Ref<isles::TextLabel> moneyText;

    void Reflect(isles::Archive& ar) override;
    void Start() override;
    void LateUpdate() override;
};
