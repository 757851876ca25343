/*
 * Tracks the main quests and the side quests as two separate sets of goals. Start indexes the main
 * quests, fills the side quest list, then adds the player's levels to the upgrade goals. Main
 * quest reports raise goals inside mainQuests, after which AfterMainProgress refreshes the panel
 * and tests the current quest; a finished one is paid and its successor scheduled. Side quests are
 * drawn from weighted kinds and the resource and enemy pools, and their changes reach the panels
 * through two events. Claiming one raises the difficulty, which scales quests drawn later, and
 * schedules a replacement.
 */
#include "QuestManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "MainQuestUI.h"
#include "Player.h"
#include "QuestUI.h"
#include "RewardManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/routines/RoutineRunner.h"
#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"
#include "platform/util/Random.h"
#include "platform/util/ScratchList.h"

using isles::Archive;
using isles::Field;
using isles::Range;
using isles::kState;

namespace {

constexpr float kMainQuestReward = 2;
constexpr float kAdvanceDelay = 1.5f;
constexpr float kNewQuestDelay = 0.1f;
// Added for each claimed side quest. Amounts and rewards are multiplied by the difficulty plus 1,
// so five claims (5 * 0.2 + 1 = 2) double them before rounding.
constexpr float kDifficultyStep = 0.2f;
constexpr int kMaxQuestDraws = 10;

// The sum is taken in 64 bits, where two ints cannot overflow, and is clamped before it is
// narrowed, because overflow of a signed int is undefined in C++. INT_MAX + 5 gives INT_MAX.
int AddSaturated(int a, int b) {
    int64_t sum = int64_t{a} + b;
    return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

// A goal below its target moves towards it by `amount` and stops at it; nothing carries over.
void Raise(int& current, int target, int amount) {
    // With 3 of 5 and an amount of 4, the sum 7 is cut to 5. The test leaves a goal at or above
    // its target alone; without it, min would pull a stored value above the target down to it.
    if (current < target) current = std::min(AddSaturated(current, amount), target);
}

template <class T>
bool Contains(const std::vector<T>& list, T value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    // The search resumes behind the inserted text, so a replacement that itself contains `what` is
    // not replaced again. `what` must not be empty: an empty string is found at every position and
    // the loop would not end.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Enumeration name of a picked candidate, or nothing when none was picked.
template <class E>
std::string NameOf(const std::optional<E>& value) {
    return value ? std::string(isles::EnumName(*value)) : std::string();
}

}  // namespace

std::vector<ResourceType> QuestManager::DefaultExempted() {
    using R = ResourceType;
    return {R::Planks, R::RefinedStone, R::Bricks, R::Iron,       R::Copper,   R::Silver,
            R::Gold,   R::BlueGem,      R::RedGem, R::BlueGemKey, R::RedGemKey};
}

void QuestManager::Reflect(Archive& ar) {
    Field(ar, "player", player, kState);
    Field(ar, "questUi", questUi, kState);
    Field(ar, "mainQuests", mainQuests);
    Field(ar, "currentMainQuestIndex", currentMainQuestIndex_, kState);
    // These values are copies built for writing: names, ids and whole quests taken out of private
    // containers. Loading would only fill the local copies, so the block is left out then; saved
    // progress comes back through RestoreProgress instead.
    if (ar.Wants(kState) && !ar.Loading()) {
        std::vector<std::string> names;
        for (auto& entry : questProgress_) names.push_back(entry.first);
        std::optional<std::string> current;
        if (const Quest* quest = currentQuest()) current = quest->questName;
        Field(ar, "questProgress", names, kState);
        Field(ar, "currentQuest", current, kState);
    }
    Field(ar, "mainQuestUI", mainQuestUI, kState);
    Field(ar, "maxActiveSideQuests", maxActiveSideQuests, Range{0, 100});
    if (ar.Wants(kState) && !ar.Loading()) {
        std::vector<SideQuest> active;
        for (auto& q : activeQuests_) active.push_back(*q);
        std::vector<std::string> titles(generatedQuests_.begin(), generatedQuests_.end());
        std::vector<std::string> ids(completedQuestIDs_.begin(), completedQuestIDs_.end());
        Field(ar, "activeQuests", active, kState);
        Field(ar, "difficultyLevel", difficultyLevel_, kState);
        Field(ar, "generatedQuests", titles, kState);
        Field(ar, "completedQuestIDs", ids, kState);
    }
    Field(ar, "exempted", exempted);
    Field(ar, "_availableResources", _availableResources);
    Field(ar, "_availableEnemies", _availableEnemies);
    Field(ar, "completed", completed_, kState);
}

void QuestManager::Awake() {
    if (QuestManager* first = Instance(scene()); first && first != this) {
        // The flag makes Start return early on this copy, so it neither draws side quests nor
        // subscribes a second set of handlers to the panels.
        duplicate_ = true;
        scene().Destroy(gameObject());
        return;
    }
    TakeInstancePlace<QuestManager>();
}

void QuestManager::Start() {
    if (duplicate_) return;
    // Must come before the level sync: upgrade goals are reached through questProgress_, which is
    // empty until InitializeQuests has stored the main quests.
    InitializeQuests();
    SyncPlayerLevels();
}

void QuestManager::InitializeQuests() {
    mainQuestUI = isles::FindObjectOfType<MainQuestUI>(scene());
    if (!mainQuestUI)
        isles::Log::Warning("QuestManager: no MainQuestUI in the scene; main quests are tracked but not shown or paid.");
    // Every quest is indexed before the first one becomes current, since reports that cover all
    // main quests walk this index and not the list itself.
    for (size_t i = 0; i < mainQuests.size(); ++i) StoreByName(i);
    SetCurrentQuest();
    questUi = isles::FindObjectOfType<QuestUI>(scene());
    // questUi is already set here, so AddNewQuest makes the panel of each quest as it is drawn.
    // InitializeQuestPanel then hands over the same quests again, and CreateQuestUI skips the ids
    // it already shows.
    GenerateInitialQuests();
    if (questUi) InitializeQuestPanel();
}

void QuestManager::StoreByName(size_t index) {
    const std::string& name = mainQuests[index].questName;
    for (auto& entry : questProgress_) {
        if (entry.first == name) {
            entry.second = index;  // a later quest of the same name replaces the earlier one
            return;
        }
    }
    questProgress_.emplace_back(name, index);
}


void QuestManager::InitializeQuestPanel() {
    SideQuestMap byId;
    for (auto& quest : activeQuests_) byId.emplace_back(quest->id, quest);
    questUi->InitializeUI(byId, *this);
    // Handlers are not checked for duplicates when added, so a second run of this method would
    // make every change reach the panel twice. RestoreProgress therefore works on the panels
    // directly and leaves these subscriptions in place.
    OnQuestProgressUpdated.Add(*questUi, &QuestUI::UpdateQuestUI);
    OnQuestCompleted.Add(*questUi, &QuestUI::RemoveQuest);
}

void QuestManager::SyncPlayerLevels() {
    player = isles::FindObjectOfType<Player>(scene());
    if (!player) {
        isles::Log::Warning("QuestManager: no Player in the scene; upgrade goals keep their stored levels.");
        return;
    }
    const PlayerData& data = player->playerData;
    // The level is passed as an amount to add, not as a value to set: a goal stored at 0 of 5 with
    // a player at level 3 becomes 3 of 5, and one stored at 1 becomes 4.
    UpdateUpgradeProgress(UpgradeType::Player, data.playerLevel);
    UpdateUpgradeProgress(UpgradeType::Axe, data.axeLevel);
    UpdateUpgradeProgress(UpgradeType::Pickaxe, data.pickaxeLevel);
    UpdateUpgradeProgress(UpgradeType::Sword, data.swordLevel);
}

// ---- Main quests ----

void QuestManager::SetCurrentQuest() {
    if (mainQuests.empty() || currentMainQuestIndex_ >= static_cast<int>(mainQuests.size())) return;
    // Set before the panel call, because currentQuest() returns null while the flag is false and
    // its result is dereferenced on the next line.
    hasCurrentQuest_ = true;
    if (mainQuestUI) mainQuestUI->CreateObjectiveUI(*currentQuest());
    // Has to be cleared before the test, which returns at once while completed_ is true. The test
    // is needed here because a quest can become current with its goals already met: Upgrade and
    // the special reports also raise the goals of future quests.
    completed_ = false;
    CheckQuestCompletion();
}

void QuestManager::CheckQuestCompletion() {
    const Quest* quest = currentQuest();
    // completed_ marks a quest whose advance is already scheduled. Reports that arrive during the
    // 1.5 s wait still lead here, and without this check each would pay again and schedule another
    // advance, skipping quests.
    if (!quest || !quest->isCompleted() || completed_) return;
    RewardManager* pay = mainQuestUI ? mainQuestUI->rewardManager.Get() : nullptr;
    if (pay) {
        pay->reward = kMainQuestReward;
        pay->CountInGameDimonds();
    }
    isles::Invoke(*this, &QuestManager::AdvanceToNextMainQuest, kAdvanceDelay);
    completed_ = true;
}

void QuestManager::RestoreProgress(int mainQuestIndex, std::vector<std::shared_ptr<SideQuest>> sideQuests,
                                   float difficulty, std::set<std::string> titles, std::set<std::string> claimedIDs) {
    // Drops a scheduled AdvanceToNextMainQuest or AddNewQuest. Either one, left over from before
    // the restore, would move the restored index on by one or add a side quest beyond the maximum.
    isles::CancelInvoke(*this);
    // The old panels are removed while activeQuests_ still lists the old quests; once the list is
    // replaced, their ids would no longer be at hand.
    if (questUi)
        for (auto& quest : activeQuests_) questUi->RemoveQuest(quest);
    activeQuests_ = std::move(sideQuests);
    difficultyLevel_ = difficulty;
    generatedQuests_ = std::move(titles);
    completedQuestIDs_ = std::move(claimedIDs);
    if (questUi)
        for (auto& quest : activeQuests_) questUi->CreateQuestUI(quest);
    // Runs after the titles, ids and difficulty are in place, so the quests that fill the gaps
    // avoid the saved titles and are scaled to the saved difficulty. With 4 saved quests and a
    // maximum of 5, one is drawn.
    GenerateInitialQuests();

    currentMainQuestIndex_ = mainQuestIndex;
    // Both flags are reset so that SetCurrentQuest starts afresh. A restored quest whose goals are
    // already met is paid and advanced again from there, which covers a save taken during the 1.5
    // s wait.
    hasCurrentQuest_ = false;
    completed_ = false;
    if (currentMainQuestIndex_ < static_cast<int>(mainQuests.size())) {
        SetCurrentQuest();
    } else if (!mainQuests.empty()) {
        // Every main quest done: the panel keeps the last one's entries, as after its payout.
        completed_ = true;
        if (mainQuestUI) mainQuestUI->CreateObjectiveUI(mainQuests.back());
    }
}

void QuestManager::AdvanceToNextMainQuest() {
    // After the last quest the index equals mainQuests.size(), and RestoreProgress reads such an
    // index as "all done". completed_ stays true in that case, since only SetCurrentQuest and
    // RestoreProgress clear it.
    ++currentMainQuestIndex_;
    if (currentMainQuestIndex_ < static_cast<int>(mainQuests.size())) {
        SetCurrentQuest();
        return;
    }
    isles::Log::Info("All main quests completed!");
    hasCurrentQuest_ = false;
}

// Calls `visit` on each objective of the chosen quests. With everyQuest it goes through the name
// index, so of two quests called the same only the later one in mainQuests is visited. Without it,
// nothing is visited when no quest is current.
template <class Visit>
void QuestManager::ForEachGoalScope(bool everyQuest, Visit visit) {
    auto walk = [&](Quest& quest) {
        for (Objective& objective : quest.objectives) visit(objective);
    };
    if (!everyQuest) {
        if (Quest* quest = currentQuest()) walk(*quest);
        return;
    }
    for (auto& entry : questProgress_)
        if (entry.second < mainQuests.size()) walk(mainQuests[entry.second]);
}

// Last step of the main quest reports. The panel is refreshed before the completion test, so it
// shows the final counts before the payout starts. Without a current quest it does nothing, though
// goals raised by an all-quests report keep their new values.
void QuestManager::AfterMainProgress() {
    Quest* quest = currentQuest();
    if (!quest) return;
    if (mainQuestUI) mainQuestUI->UpdateQuestUI(*quest);
    CheckQuestCompletion();
}

void QuestManager::RaiseResourceGoals(bool everyQuest, ResourceType type, int amount) {
    ForEachGoalScope(everyQuest, [&](Objective& o) {
        for (ResourceGoal& g : o.resourceGoals)
            if (g.resourceType == type) Raise(g.currentAmount, g.targetAmount, amount);
    });
}

void QuestManager::RaiseEnemyGoals(bool everyQuest, EnemyType type, int amount) {
    ForEachGoalScope(everyQuest, [&](Objective& o) {
        for (EnemyGoal& g : o.enemyGoals)
            if (g.enemyType == type) Raise(g.currentAmount, g.targetAmount, amount);
    });
}

void QuestManager::MarkUnlockGoals(bool everyQuest, UnlockType type) {
    ForEachGoalScope(everyQuest, [&](Objective& o) {
        for (UnlockGoal& g : o.unlockGoals)
            if (g.unlockType == type) g.isUnlocked = true;
    });
}

void QuestManager::RaiseUpgradeGoals(UpgradeType type, int amount) {
    ForEachGoalScope(true, [&](Objective& o) {
        for (UpgradeGoal& g : o.upgradeGoals)
            if (g.upgradeType == type) Raise(g.currentLevel, g.targetLevel, amount);
    });
}

void QuestManager::AddResource(ResourceType type, int amount) {
    if (!currentQuest()) return;
    RaiseResourceGoals(false, type, amount);
    AfterMainProgress();
}

void QuestManager::DefeatEnemy(EnemyType type, int amount) {
    if (!currentQuest()) return;
    RaiseEnemyGoals(false, type, amount);
    AfterMainProgress();
}

void QuestManager::UnlockStructure(UnlockType type) {
    if (!currentQuest()) return;
    MarkUnlockGoals(false, type);
    AfterMainProgress();
}

// Has no check for a current quest, unlike AddResource: a level gained now also counts for quests
// that become current later, so the goals are raised either way.
void QuestManager::Upgrade(UpgradeType type, int amount) {
    RaiseUpgradeGoals(type, amount);
    AfterMainProgress();
}

void QuestManager::AddSpecialResource(ResourceType type, int amount) {
    RaiseResourceGoals(true, type, amount);
    AfterMainProgress();
}

void QuestManager::DefeatSpecialEnemy(EnemyType type, int amount) {
    RaiseEnemyGoals(true, type, amount);
    AfterMainProgress();
}

void QuestManager::UnlockSpecialStructure(UnlockType type) {
    MarkUnlockGoals(true, type);
    AfterMainProgress();
}

void QuestManager::UpdateUpgradeProgress(UpgradeType upgradeType, int amount) {
    RaiseUpgradeGoals(upgradeType, amount);
}

// ---- Side quests ----

void QuestManager::UpdateQuestProgress(ObjectiveType objectiveType, OptionalResourceType resourceType,
                                       OptionalEnemyType enemyType, OptionalUnlockType unlockType,
                                       OptionalUpgradeType upgradeType, int amount) {
    // A kind argument that holds a value filters; a quest holding nothing there never matches it.
    auto misses = [](const auto& mine, const auto& asked) { return asked && mine != asked; };
    // The quests active when the call began (a listener may claim one), in a kept list.
    using Quests = isles::ScratchList<std::shared_ptr<SideQuest>>;
    // Walking activeQuests_ itself would break when a handler claims a quest, because
    // CompleteQuest erases from that vector and invalidates the iterators. The shared pointers in
    // the copy also keep a claimed quest alive until the loop ends.
    Quests::Lease quests(Quests::ForThread());
    quests->assign(activeQuests_.begin(), activeQuests_.end());
    for (const auto& quest : *quests) {
        // Tested at each step rather than when the copy is made, so a quest claimed by a handler
        // earlier in this loop gains nothing more.
        if (quest->isCompleted || quest->objectiveType != objectiveType) continue;
        if (misses(quest->resourceType, resourceType) || misses(quest->enemyType, enemyType) ||
            misses(quest->unlockType, unlockType) || misses(quest->upgradeType, upgradeType))
            continue;
        // Progress is not cut at the target, so 390 of 400 plus 20 becomes 410. Reaching the
        // target does not complete the quest; it only makes the claim button usable, and
        // CompleteQuest sets isCompleted.
        quest->currentProgress = AddSaturated(quest->currentProgress, amount);
        OnQuestProgressUpdated.Raise(quest);
    }
}

void QuestManager::CompleteQuest(std::shared_ptr<SideQuest> quest) {
    if (!quest) return;
    if (quest->isCompleted) {
        // Counting a claim twice would raise the difficulty and hand out an extra quest.
        isles::Log::Warning(isles::Format("QuestManager: side quest \"{0}\" ({1}) is already completed.",
                                          quest->title, quest->id));
        return;
    }
    // Set before the progress call below, which skips completed quests; otherwise a claimed
    // "Complete" quest, still in the active list, would count its own claim.
    quest->isCompleted = true;
    completedQuestIDs_.insert(quest->id);
    // Frees the title, so a later draw may use it again. The id stays in completedQuestIDs_.
    generatedQuests_.erase(quest->title);
    UpdateQuestProgress(ObjectiveType::Complete);  // a claim counts for the "Complete" quests
    // Taken off the list before the event, so handlers see the active quests without it. `quest`
    // is held by value, which keeps it alive after the erase.
    std::erase(activeQuests_, quest);
    OnQuestCompleted.Raise(quest);
    // Raised before the replacement is drawn, so that quest already uses the higher difficulty.
    // The quests still active keep the amounts and rewards they were made with.
    difficultyLevel_ += kDifficultyStep;
    isles::Invoke(*this, &QuestManager::AddNewQuest, kNewQuestDelay);
}

void QuestManager::AddNewResources(const std::vector<ResourceType>& newResources,
                                   const std::vector<ResourceType>* exemptedResources) {
    for (ResourceType type : newResources) AddNewResource(type, exemptedResources);
}

// Adds a type to the pool at most once, so repeated calls do not make it likelier to be picked.
// The exemption list applies only when the caller passes one: AddResources passes the designers'
// list, while a call without it can add any type.
void QuestManager::AddNewResource(ResourceType type, const std::vector<ResourceType>* exemptedResources) {
    if (exemptedResources && Contains(*exemptedResources, type)) {
        isles::Log::Info(isles::Format("Resource {0} is exempted from being added.", isles::EnumName(type)));
        return;
    }
    if (!Contains(_availableResources, type)) _availableResources.push_back(type);
}

void QuestManager::AddResources(const std::vector<ResourceType>& newResources) {
    AddNewResources(newResources, &exempted);
}

void QuestManager::AddNewEnemies(const std::vector<EnemyType>& newEnemies) {
    for (EnemyType type : newEnemies) AddNewEnemy(type);
}

void QuestManager::AddNewEnemy(EnemyType type) {
    if (!Contains(_availableEnemies, type)) _availableEnemies.push_back(type);
}

// ---- Side quest generation ----

void QuestManager::GenerateInitialQuests() {
    while (static_cast<int>(activeQuests_.size()) < maxActiveSideQuests) AddNewQuest();
}

void QuestManager::AddNewQuest() {
    std::shared_ptr<SideQuest> quest = GenerateDynamicQuest();
    // Few distinct titles exist early on, so after ten draws a repeated title is accepted.
    for (int draws = 1; draws < kMaxQuestDraws &&
                        (generatedQuests_.contains(quest->title) || completedQuestIDs_.contains(quest->id));
         ++draws)
        quest = GenerateDynamicQuest();
    generatedQuests_.insert(quest->title);
    activeQuests_.push_back(quest);
    if (questUi) {
        questUi->CreateQuestUI(quest);
        isles::Log::Info("Quest UI updated with new quest.");
    }
}

std::shared_ptr<SideQuest> QuestManager::GenerateDynamicQuest() {
    QuestTemplate pattern = GenerateRandomQuestTemplate();
    // Scaled once and used for both the text and the target, so the number the player reads is the
    // one that is tested. The reward is scaled separately, from the template's own reward and not
    // from this amount.
    int amount = ScaleDifficulty(pattern.baseAmount);
    auto quest = std::make_shared<SideQuest>();
    quest->id = scene().GetRandom().NewGuid();
    quest->title = pattern.title;
    quest->description = ReplaceAll(pattern.description, "{amount}", std::to_string(amount));
    quest->objectiveType = pattern.objectiveType;
    quest->resourceType = pattern.resourceType;
    quest->enemyType = pattern.enemyType;
    quest->unlockType = pattern.unlockType;
    quest->upgradeType = pattern.upgradeType;
    quest->targetAmount = amount;
    // For a template reward of 1 the first quests pay 2. At difficulty 0.4 the product is 2.8,
    // rounded to 3, and at 1.0 it is 4.
    float reward = 2.0f * (difficultyLevel_ + 1.0f);
    reward *= static_cast<float>(pattern.reward);
    quest->reward = isles::RoundToInt(reward);
    return quest;
}

QuestTemplate QuestManager::GenerateRandomQuestTemplate() {
    isles::Random& random = scene().GetRandom();
    // The upper end of the integer Range is exclusive, so the list size gives a valid index. An
    // empty list gives no value and takes no number from the random source.
    auto pick = [&random](const auto& list) {
        using E = typename std::decay_t<decltype(list)>::value_type;
        std::optional<E> picked;
        if (!list.empty()) picked = list[static_cast<size_t>(random.Range(0, static_cast<int>(list.size())))];
        return picked;
    };
    using isles::Format;
    ObjectiveType kind = GetWeightedObjectiveType();
    switch (kind) {
        case ObjectiveType::Gather: {
            OptionalResourceType r = pick(_availableResources);
            int base = GetBaseAmountForObjective(kind);
            // Doubled braces come out of Format as single ones, so the text still holds {amount}
            // here; GenerateDynamicQuest fills it in once the amount is scaled.
            return {Format("Gather {0}", NameOf(r)), Format("Gather {{amount}} units of {0}.", NameOf(r)),
                    kind, base, 1, r};
        }
        case ObjectiveType::Defeat: {
            OptionalEnemyType e = pick(_availableEnemies);
            int base = GetBaseAmountForObjective(kind);
            return {Format("Defeat {0}", NameOf(e)), Format("Eliminate {{amount}} {0}(s).", NameOf(e)),
                    kind, base, 1, std::nullopt, e};
        }
        case ObjectiveType::Unlock: {
            OptionalUnlockType u = pick(GetAvailableUnlocks());
            int base = GetBaseAmountForObjective(kind);
            return {Format("Unlock {0}", NameOf(u)), Format("Unlock {{amount}} {0}(s) for expansion.", NameOf(u)),
                    kind, base, 1, std::nullopt, std::nullopt, u};
        }
        case ObjectiveType::Upgrade: {
            OptionalUpgradeType g = pick(GetAvailableUpgrades());
            int base = GetBaseAmountForObjective(kind);
            return {Format("Upgrade {0}", NameOf(g)), Format("Upgrade {0} {{amount}} time(s)", NameOf(g)),
                    kind, base, 1, std::nullopt, std::nullopt, std::nullopt, g};
        }
        case ObjectiveType::Complete:
            break;
    }
    int base = GetBaseAmountForObjective(ObjectiveType::Complete);
    return {"Complete Quests", "Complete {amount} quest(s)", ObjectiveType::Complete, base, 1};
}

// Draws a point on a line made of the weights laid end to end, 1.5 long by default, and walks it.
// A draw of 1.0 passes Gather (0.5 left) and Defeat (0.1 left) and lands in Unlock. The weights
// need not add up to 1; Gather has 0.5 of 1.5, a third of the draws.
ObjectiveType QuestManager::GetWeightedObjectiveType() {
    float total = 0;
    for (const auto& entry : objectiveWeights) total += entry.second;
    float draw = scene().GetRandom().Range(0.0f, total);
    for (const auto& [kind, weight] : objectiveWeights) {
        if (draw < weight) return kind;
        draw -= weight;
    }
    // Reached when the draw equals the total or rounding in the subtractions leaves a remainder
    // past the last weight.
    return ObjectiveType::Gather;
}

int QuestManager::GetBaseAmountForObjective(ObjectiveType objective) {
    isles::Random& random = scene().GetRandom();
    switch (objective) {
        // The upper ends are exclusive: Gather gives 200 to 400 in steps of 10, Defeat and
        // Complete 1 to 3. Unlock can only give 1 but still takes a number from the random source,
        // so replacing it with a constant would shift the later draws.
        case ObjectiveType::Gather: return 10 * random.Range(20, 41);
        case ObjectiveType::Defeat:
        case ObjectiveType::Complete: return random.Range(1, 4);
        case ObjectiveType::Unlock: return random.Range(1, 2);
        case ObjectiveType::Upgrade: return 1;
    }
    return 1;
}

// A base of 250 becomes 300 at difficulty 0.2. Small bases grow in jumps because of the rounding:
// 1 is still 1 at 0.4 (1.4) and becomes 2 at 0.6 (1.6).
int QuestManager::ScaleDifficulty(int baseAmount) const {
    float factor = difficultyLevel_ + 1.0f;
    float scaled = factor * static_cast<float>(baseAmount);
    return isles::RoundToInt(scaled);
}

std::vector<UnlockType> QuestManager::GetAvailableUnlocks() {
    return {UnlockType::Bridge, UnlockType::smallIsland};
}

std::vector<UpgradeType> QuestManager::GetAvailableUpgrades() {
    return {UpgradeType::Player, UpgradeType::Axe, UpgradeType::Pickaxe, UpgradeType::Sword};
}

ISLES_REGISTER_COMPONENT(QuestManager)
