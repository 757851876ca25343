#include "GameUI.h"

#include "BarQTE.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

using namespace isles;

// Defined here rather than beside the record: the references need BarQTE and the UI types whole.
void QTEs::Reflect(Archive& ar) {
    Field(ar, "barQTE", barQTE);
    Field(ar, "BarQTE", BarQTE);
    Field(ar, "qteButton", qteButton);
}

void GameUI::Reflect(Archive& ar) {
    Field(ar, "skyLevelText", skyLevelText);
    Field(ar, "awakenTimerText", awakenTimerText);
    Field(ar, "diamondText", diamondText);
    Field(ar, "diamondIcon", diamondIcon);
    Field(ar, "QTE", QTE);
}

ISLES_REGISTER_COMPONENT(GameUI)
