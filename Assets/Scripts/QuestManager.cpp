#include "QuestManager.h"

#include "platform/core/ComponentRegistry.h"

isles::Ref<QuestManager> QuestManager::Instance;

void QuestManager::UpdateQuestProgress(ObjectiveType, std::optional<ResourceType>, std::optional<EnemyType>,
                                       std::optional<UnlockType>, std::optional<UpgradeType>, int) {}
void QuestManager::AddResource(ResourceType, int) {}
void QuestManager::DefeatEnemy(EnemyType, int) {}
void QuestManager::UnlockStructure(UnlockType) {}
void QuestManager::Upgrade(UpgradeType, int) {}
void QuestManager::AddSpecialResource(ResourceType, int) {}
void QuestManager::DefeatSpecialEnemy(EnemyType, int) {}
void QuestManager::UnlockSpecialStructure(UnlockType) {}
void QuestManager::UpdateUpgradeProgress(UpgradeType, int) {}
void QuestManager::CompleteQuest(std::shared_ptr<SideQuest>) {}
void QuestManager::AddNewResources(const std::vector<ResourceType>&,
                                   const std::optional<std::vector<ResourceType>>&) {}
void QuestManager::AddResources(const std::vector<ResourceType>&) {}
void QuestManager::AddNewEnemies(const std::vector<EnemyType>&) {}

ISLES_REGISTER_COMPONENT(QuestManager)
