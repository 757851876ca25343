/*
 * Names each tuning value to the archive and has no other behaviour, so a new value must also be
 * listed in Reflect to pass through the archive.
 */
#include "GameManager.h"

#include "DependencyClasses.h"

#include "platform/core/ComponentRegistry.h"

ISLES_REGISTER_COMPONENT(GameManager)

void GameManager::Reflect(isles::Archive& ar) {
    using isles::Field;
    Field(ar, "GameStart", GameStart);
    Field(ar, "skyLevel", skyLevel);
    Field(ar, "sceneToLoad", sceneToLoad);
    Field(ar, "experience", experience);
    Field(ar, "cameraLevel", cameraLevel);
    Field(ar, "minResourceIncrement", minResourceIncrement, kAmounts);
    Field(ar, "maxResourceIncrement", maxResourceIncrement, kAmounts);
}
