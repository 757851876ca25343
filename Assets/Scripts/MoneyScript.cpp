/*
 * Keeps two numbers, the true balance and a displayed one that chases it. Grants and adjustments
 * change only the balance; Update then moves the displayed value one step per frame.
 */
#include "MoneyScript.h"

#include <cstdlib>

#include "AmountFormat.h"
#include "CounterGlide.h"
#include "DeveloperKeys.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/input/Input.h"
#include "platform/ui/TextLabel.h"
#include "platform/util/Log.h"
#include "platform/util/Random.h"

using namespace isles;

void MoneyScript::Reflect(Archive& ar) {
    Field(ar, "money", money);
    Field(ar, "displayedMoney", displayedMoney_, kState);
}

void MoneyScript::Operations(OperationTable& ops) {
    ops.Add("AdjustMoney", [this](const std::string& arg) {
        char* end = nullptr;
        float amount = std::strtof(arg.c_str(), &end);
        // strtof stops at the first character it cannot use, so "12x" leaves `end` on the x and is
        // refused. An empty text leaves `end` on the terminator and needs its own test.
        if (arg.empty() || *end != '\0') {
            Log::Error("MoneyScript.AdjustMoney: '" + arg + "' is not an amount");
            return;
        }
        AdjustMoney(amount);
    });
}

// Both values begin equal, so the counter does not run up from 0 when the scene opens.
void MoneyScript::Start() { displayedMoney_ = money; }

void MoneyScript::Update() {
    SceneContext& s = scene();
    if (s.GetInput().GetDeveloperKeyDown(DeveloperKeys::kGrant)) money += static_cast<float>(s.GetRandom().Range(200, 1000));
    GlideDisplayedMoney(s.GetTime().deltaTime);
}

void MoneyScript::UpdateResourceDisplay(ResourceType, float amount, TextLabel& uiElement) {
    uiElement.text = FormatResourceAmount(amount);
}

void MoneyScript::GlideDisplayedMoney(float dt) { displayedMoney_ = CounterGlide::Step(displayedMoney_, money, dt); }

std::string MoneyScript::FormatResourceAmount(float amount) { return AmountFormat::TwoDecimals(amount); }

ISLES_REGISTER_COMPONENT(MoneyScript)
