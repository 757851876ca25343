#pragma once
// The quest controller: the designers' main quests (one current at a time, paid 2 diamonds when
// all its goals are met, the next one current 1.5 s later) and the generated side quests, claimed
// on the side quest panel. Gathering, enemies, unlock points and upgrade hubs report through
// QuestManager::Instance(scene). Finds Player, MainQuestUI and QuestUI (optional) in the scene.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DependencyClasses.h"
#include "QuestEvent.h"
#include "platform/core/SceneContext.h"

class Player;
class MainQuestUI;
class QuestUI;

class QuestManager : public isles::Behaviour {
    ISLES_COMPONENT(QuestManager)
public:
    // The scene's first controller; a later one removes its own object. Only the controller
    // itself takes the place.
    static QuestManager* Instance(const isles::SceneContext& scene) { return scene.Instance<QuestManager>(); }

    // Designer fields.
    std::vector<Quest> mainQuests;  // play order; fixed length once loaded
    int maxActiveSideQuests = 5;
    std::vector<ResourceType> exempted = DefaultExempted();
    std::vector<ResourceType> _availableResources;
    std::vector<EnemyType> _availableEnemies;

    // Raised after a side quest's progress changed / after a claimed one left the active list.
    QuestEvent OnQuestProgressUpdated;
    QuestEvent OnQuestCompleted;

    void Reflect(isles::Archive& ar) override;

    void Awake() override;
    void Start() override;

    // Side quest progress: every active side quest of this kind whose kind fields match the given
    // ones gains `amount`. A kind argument left empty does not filter.
    void UpdateQuestProgress(ObjectiveType objectiveType, OptionalResourceType resourceType = std::nullopt,
                             OptionalEnemyType enemyType = std::nullopt,
                             OptionalUnlockType unlockType = std::nullopt,
                             OptionalUpgradeType upgradeType = std::nullopt, int amount = 1);

    // Main quest progress on the current quest only.
    void AddResource(ResourceType type, int amount);
    void DefeatEnemy(EnemyType type, int amount);
    void UnlockStructure(UnlockType type);
    // Main quest progress on every main quest, finished and future ones too.
    void Upgrade(UpgradeType type, int amount);
    void AddSpecialResource(ResourceType type, int amount);
    void DefeatSpecialEnemy(EnemyType type, int amount);
    void UnlockSpecialStructure(UnlockType type);
    // Like Upgrade, without refreshing the panel or testing completion (start-up sync).
    void UpdateUpgradeProgress(UpgradeType upgradeType, int amount);

    // A claimed side quest (the side quest panel calls this 1.4 s after the press).
    void CompleteQuest(std::shared_ptr<SideQuest> quest);

    // Side quest pools; they only grow.
    // `exemptedResources` (none: null) are never added.
    void AddNewResources(const std::vector<ResourceType>& newResources,
                         const std::vector<ResourceType>* exemptedResources = nullptr);
    void AddNewResource(ResourceType type, const std::vector<ResourceType>* exemptedResources = nullptr);
    void AddResources(const std::vector<ResourceType>& newResources);
    void AddNewEnemies(const std::vector<EnemyType>& newEnemies);
    void AddNewEnemy(EnemyType type);

    // Main quest flow.
    void SetCurrentQuest();
    void CheckQuestCompletion();
    void AdvanceToNextMainQuest();

    // Side quest generation steps, open for tests; the draws use the scene's random source in
    // this order: kind, candidate pick (non-empty list only), base amount (not for Upgrade), id.
    void GenerateInitialQuests();
    void AddNewQuest();
    std::shared_ptr<SideQuest> GenerateDynamicQuest();
    QuestTemplate GenerateRandomQuestTemplate();
    ObjectiveType GetWeightedObjectiveType();
    int GetBaseAmountForObjective(ObjectiveType objective);
    int ScaleDifficulty(int baseAmount) const;
    static std::vector<UnlockType> GetAvailableUnlocks();
    static std::vector<UpgradeType> GetAvailableUpgrades();

    // Read access for the panels, the dump and tests.
    Quest* currentQuest() { return HoldsCurrentQuest() ? &mainQuests[CurrentIndex()] : nullptr; }
    const Quest* currentQuest() const { return HoldsCurrentQuest() ? &mainQuests[CurrentIndex()] : nullptr; }
    int currentMainQuestIndex() const { return currentMainQuestIndex_; }
    bool completed() const { return completed_; }
    const std::vector<std::shared_ptr<SideQuest>>& activeQuests() const { return activeQuests_; }
    float difficultyLevel() const { return difficultyLevel_; }
    const std::set<std::string>& generatedQuests() const { return generatedQuests_; }
    const std::set<std::string>& completedQuestIDs() const { return completedQuestIDs_; }
    // Every main quest under its name (its index in mainQuests), in the order the names first
    // appeared.
    const std::vector<std::pair<std::string, size_t>>& questProgress() const { return questProgress_; }

    static std::vector<ResourceType> DefaultExempted();

    // A saved game put back after start-up; the main quests' goals already hold their saved
    // values. Pending advances and replacements are dropped, the side quests' panels are made
    // again, the list is topped up to maxActiveSideQuests (a save taken between a claim and its
    // replacement holds one quest fewer), and the current main quest is set and tested again.
    void RestoreProgress(int mainQuestIndex, std::vector<std::shared_ptr<SideQuest>> sideQuests, float difficulty,
                         std::set<std::string> titles, std::set<std::string> claimedIDs);

private:
    isles::Ref<Player> player;
    isles::Ref<QuestUI> questUi;
    int currentMainQuestIndex_ = 0;
    // Indices, not pointers: mainQuests is a designer list that may still grow.
    std::vector<std::pair<std::string, size_t>> questProgress_;
    bool hasCurrentQuest_ = false;  // mainQuests[currentMainQuestIndex_] is current
    isles::Ref<MainQuestUI> mainQuestUI;
    std::vector<std::shared_ptr<SideQuest>> activeQuests_;
    float difficultyLevel_ = 0;
    std::set<std::string> generatedQuests_;
    std::set<std::string> completedQuestIDs_;
    bool completed_ = false;
    // Walked in this order when drawing a side quest's kind.
    std::vector<std::pair<ObjectiveType, float>> objectiveWeights = {
        {ObjectiveType::Gather, 0.5f}, {ObjectiveType::Defeat, 0.4f}, {ObjectiveType::Unlock, 0.3f},
        {ObjectiveType::Complete, 0.2f}, {ObjectiveType::Upgrade, 0.1f}};
    bool duplicate_ = false;

    void InitializeQuests();
    void InitializeQuestPanel();
    void SyncPlayerLevels();
    // Walks every stored main quest (one per name) or the current one only.
    template <class Visit> void ForEachGoalScope(bool everyQuest, Visit visit);
    void RaiseResourceGoals(bool everyQuest, ResourceType type, int amount);
    void RaiseEnemyGoals(bool everyQuest, EnemyType type, int amount);
    void MarkUnlockGoals(bool everyQuest, UnlockType type);
    void RaiseUpgradeGoals(UpgradeType type, int amount);
    void AfterMainProgress();
    void StoreByName(size_t index);
    size_t CurrentIndex() const { return static_cast<size_t>(currentMainQuestIndex_); }
    bool HoldsCurrentQuest() const { return hasCurrentQuest_ && CurrentIndex() < mainQuests.size(); }
};
