#pragma once
// The records of a saved game: what a player would lose when the game closes. Each part is keyed
// the way the world names it (unlock points by unique_ID, hubs by saveKey, main quests by their
// place and questName), so a save fits a world that gained points or hubs since. Enemies, nodes,
// tokens in flight and panels are not saved; they start afresh. Bump kSaveVersion when a field
// changes meaning; older versions must stay readable.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "DependencyClasses.h"
#include "UpgradeManager.h"
#include "platform/util/Math.h"

constexpr int kSaveVersion = 1;

struct SavedUnlockPoint {
    std::string key;  // unique_ID, or "@" + the object's path when the scene gave no ID
    bool itemUnlocked = false;
    bool priceSet = false;
    std::vector<ResourcePrice> resourcePrices;  // price and paid per row

    void Reflect(isles::Archive& ar);
};

struct SavedHub {
    std::string saveKey;
    int nextResourceIndex = 0;
    std::vector<ResourceType> availableResources;
    std::vector<UpgradeRequirement> upgradeRequirements;
    UpgradeManager::AmountRange amountRange;

    void Reflect(isles::Archive& ar);
};

struct SavedPlayer {
    PlayerData playerData;
    float health = 0;
    isles::Vec3 position;

    void Reflect(isles::Archive& ar);
};

// Side quests as shown, with the controller's bookkeeping and the pools they are drawn from.
struct SavedSideQuests {
    std::vector<SideQuest> activeQuests;
    float difficultyLevel = 0;
    std::vector<std::string> generatedQuests;
    std::vector<std::string> completedQuestIDs;
    std::vector<ResourceType> availableResources;
    std::vector<EnemyType> availableEnemies;

    void Reflect(isles::Archive& ar);
};

struct SavedPricer {
    std::vector<std::string> availableResources;
    int baseCost = 0;
    std::vector<std::string> newResourcesQueue;  // front first

    void Reflect(isles::Archive& ar);
};

// A part the world has no component for is left empty.
struct GameSaveData {
    std::string world;  // the scene file's name without its folder and extension
    std::optional<std::map<ResourceType, int>> inventory;
    std::optional<float> diamonds;
    std::optional<float> money;
    std::vector<SavedUnlockPoint> unlockPoints;
    std::vector<SavedHub> hubs;
    std::optional<SavedPlayer> player;
    std::optional<QuestSaveData> quests;
    std::optional<SavedSideQuests> sideQuests;
    std::optional<SavedPricer> pricer;

    void Reflect(isles::Archive& ar);
};
