#pragma once
// The quest controller: the designers' main quests (one current at a time, paid 2 diamonds when
// all goals are met) and the generated side quests. Gathering, enemies, unlock points and upgrade
// hubs report through QuestManager::Instance. Finds Player, MainQuestUI and QuestUI in the scene.
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

enum class ResourceType;
enum class EnemyType;
enum class UnlockType;
enum class UpgradeType;
enum class ObjectiveType;
struct SideQuest;

class QuestManager : public isles::Behaviour {
    ISLES_COMPONENT(QuestManager)
public:
    static isles::Ref<QuestManager> Instance;

    // Side quest progress: every matching active side quest gains `amount`.
    void UpdateQuestProgress(ObjectiveType objectiveType,
                             std::optional<ResourceType> resourceType = std::nullopt,
                             std::optional<EnemyType> enemyType = std::nullopt,
                             std::optional<UnlockType> unlockType = std::nullopt,
                             std::optional<UpgradeType> upgradeType = std::nullopt, int amount = 1);

    // Main quest progress, current quest only.
    void AddResource(ResourceType type, int amount);
    void DefeatEnemy(EnemyType type, int amount);
    void UnlockStructure(UnlockType type);
    // Main quest progress, every main quest.
    void Upgrade(UpgradeType type, int amount);
    void AddSpecialResource(ResourceType type, int amount);
    void DefeatSpecialEnemy(EnemyType type, int amount);
    void UnlockSpecialStructure(UnlockType type);
    void UpdateUpgradeProgress(UpgradeType upgradeType, int amount);

    // A claimed side quest (the side quest panel calls this 1.4 s after the press).
    void CompleteQuest(std::shared_ptr<SideQuest> quest);

    // Side quest pools.
    void AddNewResources(const std::vector<ResourceType>& newResources,
                         const std::optional<std::vector<ResourceType>>& exemptedResources = std::nullopt);
    void AddResources(const std::vector<ResourceType>& newResources);
    void AddNewEnemies(const std::vector<EnemyType>& newEnemies);

    // Resources that never become side quest targets (unlock points pass it to AddNewResources).
    std::vector<ResourceType> exempted;
};
