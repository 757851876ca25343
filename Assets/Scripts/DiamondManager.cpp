/*
 * Keeps the true balance apart from the number on screen: changes go to the balance at once, and
 * each Update moves the shown number a step towards it and writes it to the HUD.
 */
#include "DiamondManager.h"

#include "AmountFormat.h"
#include "CounterGlide.h"
#include "DeveloperKeys.h"
#include "GameUI.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/input/Input.h"
#include "platform/ui/TextLabel.h"
#include "platform/util/Random.h"

using isles::Archive;
using isles::Field;
using isles::kState;

void DiamondManager::Reflect(Archive& ar) {
    Field(ar, "ui", ui, kState);
    Field(ar, "diamonds", diamonds, kState);
    Field(ar, "displayedDiamonds", displayedDiamonds, kState);
}

void DiamondManager::Start() {
    ui = isles::FindObjectOfType<GameUI>(scene());
    // Starting level with the balance keeps the counter from running up from 0.
    displayedDiamonds = diamonds;
}

void DiamondManager::Update() {
    if (scene().GetInput().GetDeveloperKeyDown(DeveloperKeys::kGrant)) diamonds += static_cast<float>(scene().GetRandom().Range(200, 1000));
    // Stepped after the grant, so new diamonds start to show in the same frame, and stepped even
    // when there is no GameUI to write to.
    displayedDiamonds = CounterGlide::Step(displayedDiamonds, diamonds, scene().GetTime().deltaTime);
    if (ui && ui->diamondText)
        shown_.Write(*ui->diamondText, [this] { return FormatResourceAmount(displayedDiamonds); }, displayedDiamonds);
}

std::string DiamondManager::FormatResourceAmount(float amount) { return AmountFormat::OneDecimal(amount); }

ISLES_REGISTER_COMPONENT(DiamondManager)
