/*
 * Finds its money source once in Start, then on each LateUpdate has that source format its own
 * gliding balance into the label.
 */
#include "MoneyCounter.h"

#include "MoneyScript.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/ui/TextLabel.h"

using namespace isles;

void MoneyCounter::Reflect(Archive& ar) {
    Field(ar, "money", money);
    Field(ar, "moneyText", moneyText);
}

void MoneyCounter::Start() {
    if (!money) money = gameObject().GetComponent<MoneyScript>();
}

void MoneyCounter::LateUpdate() {
    // The resource type is a filler here, since the callee ignores it.
    if (money && moneyText) money->UpdateResourceDisplay(ResourceType::Wood, money->displayedMoney(), *moneyText);
}

ISLES_REGISTER_COMPONENT(MoneyCounter)
