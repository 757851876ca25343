#include "DiamondManager.h"

#include <cmath>

#include "AmountFormat.h"
#include "GameUI.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/input/Input.h"
#include "platform/ui/TextLabel.h"
#include "platform/util/Math.h"
#include "platform/util/Random.h"

using isles::Archive;
using isles::Field;
using isles::kState;

namespace {
constexpr float kGlideRate = 10;
constexpr float kSnapDistance = 0.01f;
}  // namespace

void DiamondManager::Reflect(Archive& ar) {
    Field(ar, "ui", ui, kState);
    Field(ar, "diamonds", diamonds, kState);
    Field(ar, "displayedDiamonds", displayedDiamonds, kState);
}

void DiamondManager::Start() {
    ui = isles::FindObjectOfType<GameUI>(scene());
    displayedDiamonds = diamonds;
}

void DiamondManager::Update() {
    if (scene().GetInput().GetKeyDown("a")) diamonds += static_cast<float>(scene().GetRandom().Range(200, 1000));
    if (displayedDiamonds != diamonds) {
        float t = isles::Clamp01(scene().GetTime().deltaTime * kGlideRate);
        displayedDiamonds += (diamonds - displayedDiamonds) * t;
        if (std::fabs(displayedDiamonds - diamonds) < kSnapDistance) displayedDiamonds = diamonds;
    }
    if (ui && ui->diamondText) ui->diamondText->text = FormatResourceAmount(displayedDiamonds);
}

std::string DiamondManager::FormatResourceAmount(float amount) { return AmountFormat::OneDecimal(amount); }

ISLES_REGISTER_COMPONENT(DiamondManager)
