#include "DependencyClasses.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

using isles::Archive;
using isles::Field;

void PlayerData::Reflect(Archive& ar) {
    Field(ar, "playerLevel", playerLevel);
    Field(ar, "speed", speed);
    Field(ar, "axeLevel", axeLevel);
    Field(ar, "axeDamage", axeDamage);
    Field(ar, "pickaxeLevel", pickaxeLevel);
    Field(ar, "pickaxeDamage", pickaxeDamage);
    Field(ar, "swordLevel", swordLevel);
    Field(ar, "swordDamage", swordDamage);
}

void ResourceUIEntry::Reflect(Archive& ar) {
    Field(ar, "resourceType", resourceType);
    Field(ar, "iconImage", iconImage);
}

void EnemyUIEntry::Reflect(Archive& ar) {
    Field(ar, "enemyType", enemyType);
    Field(ar, "iconImage", iconImage);
}

void UnlockUIEntry::Reflect(Archive& ar) {
    Field(ar, "unlockType", unlockType);
    Field(ar, "iconImage", iconImage);
}

void UpgradeUIEntry::Reflect(Archive& ar) {
    Field(ar, "upgradeType", upgradeType);
    Field(ar, "iconImage", iconImage);
}

void EnemyEntries::Reflect(Archive& ar) {
    Field(ar, "enemyType", enemyType);
    Field(ar, "enemeyPrefab", enemeyPrefab);
}

void ResourceUIGroup::Reflect(Archive& ar) {
    Field(ar, "parent", parent);
    Field(ar, "resourceUIPrefab", resourceUIPrefab);
    Field(ar, "resourceFilter", resourceFilter);
    Field(ar, "imageAssignment", imageAssignment);
}
