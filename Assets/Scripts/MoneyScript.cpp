#include "MoneyScript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "AmountFormat.h"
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
        if (arg.empty() || *end != '\0') {
            Log::Error("MoneyScript.AdjustMoney: '" + arg + "' is not an amount");
            return;
        }
        AdjustMoney(amount);
    });
}

void MoneyScript::Start() { displayedMoney_ = money; }

void MoneyScript::Update() {
    SceneContext& s = scene();
    if (s.GetInput().GetKeyDown("a")) money += static_cast<float>(s.GetRandom().Range(200, 1000));
    GlideDisplayedMoney(s.GetTime().deltaTime);
}

void MoneyScript::UpdateResourceDisplay(ResourceType, float amount, TextLabel& uiElement) {
    uiElement.text = FormatResourceAmount(amount);
}

void MoneyScript::GlideDisplayedMoney(float dt) {
    if (displayedMoney_ == money) return;
    float t = std::clamp(dt * 10, 0.0f, 1.0f);
    displayedMoney_ += (money - displayedMoney_) * t;
    if (std::fabs(displayedMoney_ - money) < 0.01f) displayedMoney_ = money;
}

std::string MoneyScript::FormatResourceAmount(float amount) { return AmountFormat::TwoDecimals(amount); }

ISLES_REGISTER_COMPONENT(MoneyScript)
