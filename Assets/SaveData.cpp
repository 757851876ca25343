/*
 * Names the fields of each saved-game record for the archive. GameSaveData is the root that holds
 * the other records, and GameSave hands its Reflect to the slot for both reading and writing, so
 * one list serves both directions. A member added to a record must be listed here too, or it keeps
 * its default after a resume.
 */
#include "SaveData.h"

using isles::Archive;
using isles::Field;

void SavedUnlockPoint::Reflect(Archive& ar) {
    Field(ar, "key", key);
    Field(ar, "itemUnlocked", itemUnlocked);
    Field(ar, "priceSet", priceSet);
    Field(ar, "resourcePrices", resourcePrices);
}

void SavedHub::Reflect(Archive& ar) {
    Field(ar, "saveKey", saveKey);
    // CheckSave accepts this only from 0 to one less than the number of ResourceType values.
    Field(ar, "nextResourceIndex", nextResourceIndex);
    Field(ar, "availableResources", availableResources);
    Field(ar, "upgradeRequirements", upgradeRequirements);
    Field(ar, "amountRange", amountRange);
}

void SavedPlayer::Reflect(Archive& ar) {
    Field(ar, "playerData", playerData);
    Field(ar, "health", health);
    Field(ar, "position", position);
}

void SavedSideQuests::Reflect(Archive& ar) {
    Field(ar, "activeQuests", activeQuests);
    Field(ar, "difficultyLevel", difficultyLevel);
    // This and completedQuestIDs are sets in the quest controller; ApplySave rebuilds the sets
    // from these lists.
    Field(ar, "generatedQuests", generatedQuests);
    Field(ar, "completedQuestIDs", completedQuestIDs);
    Field(ar, "availableResources", availableResources);
    Field(ar, "availableEnemies", availableEnemies);
}

void SavedPricer::Reflect(Archive& ar) {
    Field(ar, "availableResources", availableResources);
    Field(ar, "baseCost", baseCost);
    Field(ar, "newResourcesQueue", newResourcesQueue);
}

void GameSaveData::Reflect(Archive& ar) {
    Field(ar, "world", world);
    Field(ar, "inventory", inventory);
    Field(ar, "diamonds", diamonds);
    Field(ar, "money", money);
    Field(ar, "unlockPoints", unlockPoints);
    Field(ar, "hubs", hubs);
    Field(ar, "player", player);
    Field(ar, "quests", quests);
    Field(ar, "sideQuests", sideQuests);
    Field(ar, "pricer", pricer);
}
