/*
 * Turns the live scene into a GameSaveData and back. GatherSave copies values out of the scene's
 * components, CheckSave compares a loaded save with the scene and only collects messages, and
 * ApplySave writes the values into the components. CheckSave has to come first and return no
 * errors, because ApplySave skips without a word whatever finds no match. Unlock points and hubs
 * are matched by key and main quests by position, and all three functions build the keys with the
 * same helpers, so a saved key leads back to its object.
 */
#include "SaveState.h"

#include <filesystem>
#include <map>
#include <set>

#include "DiamondManager.h"
#include "MainQuestUI.h"
#include "MoneyScript.h"
#include "Player.h"
#include "QuestManager.h"
#include "QuestUI.h"
#include "ResourcePriceManager.h"
#include "ResourceSystem.h"
#include "RewardManager.h"
#include "UnlockManager.h"
#include "UpgradeManager.h"
#include "platform/core/SceneContext.h"

using isles::FindObjectOfType;
using isles::FindObjectsOfType;
using isles::SceneContext;

namespace {

// Walks up the parents and puts each name in front: a Door under Shop under Town gives
// "Town/Shop/Door".
std::string PathOf(const isles::GameObject& go) {
    std::string path = go.name;
    for (const isles::Transform* t = go.transform().parent(); t; t = t->parent())
        path = t->gameObject().name + "/" + path;
    return path;
}

// The "@" marks a key made from a path. Renaming or moving a point without a scene ID changes its
// key, and CheckSave then rejects saves that hold the old one.
std::string PointKey(const UnlockManager& point) {
    return point.HasSceneID() ? point.unique_ID : "@" + PathOf(point.gameObject());
}

// The world's points and hubs by key; the first of two with one key wins.
std::map<std::string, UnlockManager*> PointsByKey(SceneContext& scene) {
    // The map sorts by key, so GatherSave lists the points in the same order however the search
    // finds them.
    std::map<std::string, UnlockManager*> points;
    for (UnlockManager* point : FindObjectsOfType<UnlockManager>(scene, true)) points.emplace(PointKey(*point), point);
    return points;
}

std::map<std::string, UpgradeManager*> HubsByKey(SceneContext& scene) {
    std::map<std::string, UpgradeManager*> hubs;
    for (UpgradeManager* hub : FindObjectsOfType<UpgradeManager>(scene, true)) hubs.emplace(hub->FormSaveKey(), hub);
    return hubs;
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }
// Builds the place named in an error: At("$.hubs", 2) gives "$.hubs[2]".
std::string At(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

// Goals are paired by position alone when they are copied, so a different count could give
// progress to the wrong goal or drop some.
template <class Goal>
void CheckGoalCount(const std::vector<Goal>& saved, const std::vector<Goal>& world, const std::string& path,
                    std::vector<std::string>& errors) {
    if (saved.size() != world.size())
        errors.push_back(path + ": the world's quest has " + std::to_string(world.size()) + " goals here, the save " +
                         std::to_string(saved.size()));
}

// Main quests must agree in position, name, objective count and goal counts. The save may hold
// fewer quests than the world, so quests added at the end do not spoil it.
void CheckQuests(const QuestManager* quests, const QuestSaveData& save, std::vector<std::string>& errors) {
    if (!quests) return errors.push_back("$.quests: this world has no quest controller");
    const auto& world = quests->mainQuests;
    // The size itself is allowed and means that the last quest is done: with 5 quests, at 0 to 4,
    // GatherSave stores 5 once the last one is paid.
    if (save.currentQuestIndex < 0 || save.currentQuestIndex > static_cast<int>(world.size()))
        errors.push_back("$.quests.currentQuestIndex: expected 0 to " + std::to_string(world.size()));
    for (size_t i = 0; i < save.mainQuests.size(); ++i) {
        const std::string path = At("$.quests.mainQuests", i);
        const Quest& saved = save.mainQuests[i];
        // The range test comes first, as world[i] must not be read past the end.
        if (i >= world.size() || world[i].questName != saved.questName) {
            errors.push_back(path + ".questName: the world has no main quest " + Quoted(saved.questName) + " here");
            continue;
        }
        const Quest& mine = world[i];
        if (saved.objectives.size() != mine.objectives.size()) {
            errors.push_back(path + ".objectives: the world's quest has " + std::to_string(mine.objectives.size()) +
                             " objectives, the save " + std::to_string(saved.objectives.size()));
            // Without equal counts mine.objectives[j] below could run past its end.
            continue;
        }
        for (size_t j = 0; j < saved.objectives.size(); ++j) {
            const std::string o = At(path + ".objectives", j);
            CheckGoalCount(saved.objectives[j].resourceGoals, mine.objectives[j].resourceGoals, o + ".resourceGoals", errors);
            CheckGoalCount(saved.objectives[j].enemyGoals, mine.objectives[j].enemyGoals, o + ".enemyGoals", errors);
            CheckGoalCount(saved.objectives[j].unlockGoals, mine.objectives[j].unlockGoals, o + ".unlockGoals", errors);
            CheckGoalCount(saved.objectives[j].upgradeGoals, mine.objectives[j].upgradeGoals, o + ".upgradeGoals", errors);
        }
    }
}

// Copies one value per goal, as far as both lists go (CheckSave has made them equal).
template <class Goal, class Value>
void CopyGoals(std::vector<Goal>& mine, const std::vector<Goal>& from, Value Goal::*value) {
    // The member pointer picks the field to copy, so one template serves amounts, levels and
    // unlocked flags.
    for (size_t k = 0; k < mine.size() && k < from.size(); ++k) mine[k].*value = from[k].*value;
}

// Only the progress is taken from the save; targets and texts stay the designers'.
void ApplyGoals(std::vector<Quest>& world, const std::vector<Quest>& saved) {
    // Both loops stop at the shorter list, so quests the world has beyond the saved ones keep
    // their own progress.
    for (size_t i = 0; i < saved.size() && i < world.size(); ++i)
        for (size_t j = 0; j < saved[i].objectives.size() && j < world[i].objectives.size(); ++j) {
            Objective& mine = world[i].objectives[j];
            const Objective& from = saved[i].objectives[j];
            CopyGoals(mine.resourceGoals, from.resourceGoals, &ResourceGoal::currentAmount);
            CopyGoals(mine.enemyGoals, from.enemyGoals, &EnemyGoal::currentAmount);
            CopyGoals(mine.unlockGoals, from.unlockGoals, &UnlockGoal::isUnlocked);
            CopyGoals(mine.upgradeGoals, from.upgradeGoals, &UpgradeGoal::currentLevel);
        }
}

// Only a saved part without a component is an error. A part the save lacks is fine: the component
// then keeps the state the scene gave it.
template <class T>
void CheckPresent(const std::optional<T>& part, const void* component, const std::string& path, const char* what,
                  std::vector<std::string>& errors) {
    if (part && !component) errors.push_back(path + ": this world has no " + what);
}

// The main quest panel is never removed, so every diamond it has in the air will land. Side quest
// panels are removed while theirs fly, and their quests stay claimable until then, so theirs
// are not counted.
float MainPayoutInFlight(SceneContext& scene) {
    // Counts as 0 when the panel or its reward manager is missing.
    auto* panel = FindObjectOfType<MainQuestUI>(scene);
    return panel && panel->rewardManager ? panel->rewardManager->DiamondsInFlight() : 0.0f;
}

// A side quest claimed less than 1.4 s ago is still active: the save takes it as not yet claimed,
// without what its payout has paid so far, so claiming it again after a resume pays it once.
float PendingClaimsPaid(SceneContext& scene, const QuestManager& quests) {
    // Without the quest menu no claim can be pending, so nothing is taken off.
    auto* menu = FindObjectOfType<QuestUI>(scene, true);
    if (!menu) return 0;
    // Adds up only what has already reached the balance. If 3 of a quest's 10 diamonds have been
    // paid and the balance is 50, the save gets 47, and claiming again after a resume makes it 57.
    float paid = 0;
    for (auto& quest : quests.activeQuests())
        if (menu->ClaimPending(quest->id))
            if (isles::GameObject* panel = menu->PanelOf(quest->id))
                if (auto* pay = panel->GetComponent<RewardManager>()) paid += pay->DiamondsPaid();
    return paid;
}

}  // namespace

// Drops the folder and the last extension: "Scenes/Island.scene" becomes "Island". CheckSave
// compares this name exactly, so renaming the scene file makes its earlier saves unfit.
std::string WorldName(const std::string& sceneFile) { return std::filesystem::path(sceneFile).stem().string(); }

// The inventory component is what marks a scene as a world with progress to keep.
bool IsWorld(SceneContext& scene) { return FindObjectOfType<ResourceSystem>(scene) != nullptr; }

// Optional parts stay empty when their component is not in the scene, and ApplySave later leaves
// those parts alone.
GameSaveData GatherSave(SceneContext& scene, const std::string& world) {
    GameSaveData save;
    save.world = world;
    if (auto* inventory = FindObjectOfType<ResourceSystem>(scene)) save.inventory = inventory->Amounts();
    if (auto* diamonds = FindObjectOfType<DiamondManager>(scene)) {
        auto* quests = FindObjectOfType<QuestManager>(scene);
        // With a balance of 100, 4 main quest diamonds in the air and 3 already paid for a pending
        // side quest, 101 is saved.
        save.diamonds = diamonds->Diamonds() + MainPayoutInFlight(scene) - (quests ? PendingClaimsPaid(scene, *quests) : 0);
    }
    if (auto* money = FindObjectOfType<MoneyScript>(scene)) save.money = money->money;
    // The records are filled by position, so the values must follow the member order of
    // SavedUnlockPoint, and likewise SavedHub below. A point without a price list is saved with an
    // empty one.
    for (auto& [key, point] : PointsByKey(scene))
        save.unlockPoints.push_back({key, point->itemUnlocked, point->priceSet,
                                     point->resourcePrices ? *point->resourcePrices : ResourcePriceList{}});
    for (auto& [key, hub] : HubsByKey(scene))
        save.hubs.push_back(
            {key, hub->nextResourceIndex, hub->availableResources, hub->upgradeRequirements, hub->amountRange});
    if (auto* player = FindObjectOfType<Player>(scene))
        save.player = SavedPlayer{player->playerData, player->health, player->transform().position()};
    if (auto* quests = FindObjectOfType<QuestManager>(scene)) {
        // A paid main quest waits 1.5 s for the next one; the save is taken as after that wait,
        // with the payout counted in full above, so a resume neither pays it again nor loses it.
        const bool paid = quests->completed() && quests->currentQuest();
        // A paid quest at index 2 is saved as 3. With no current quest nothing is added.
        save.quests = QuestSaveData(quests->mainQuests, quests->currentMainQuestIndex() + (paid ? 1 : 0));
        SavedSideQuests side;
        // Copies each quest itself and not the pointer, so the save does not change with the
        // running game.
        for (auto& quest : quests->activeQuests()) side.activeQuests.push_back(*quest);
        side.difficultyLevel = quests->difficultyLevel();
        side.generatedQuests.assign(quests->generatedQuests().begin(), quests->generatedQuests().end());
        side.completedQuestIDs.assign(quests->completedQuestIDs().begin(), quests->completedQuestIDs().end());
        side.availableResources = quests->_availableResources;
        side.availableEnemies = quests->_availableEnemies;
        save.sideQuests = std::move(side);
    }
    if (auto* pricer = FindObjectOfType<ResourcePriceManager>(scene)) {
        // The queue is asked for by scene and not read from the pricer found above; it is copied
        // front first.
        const auto& queue = ResourcePriceManager::NewResourcesQueue(scene);
        save.pricer = SavedPricer{pricer->availableResources, pricer->baseCost, {queue.begin(), queue.end()}};
    }
    return save;
}

// Gathers all the misfits instead of stopping at the first, so the log shows everything wrong with
// a save at once. An empty result means the save fits.
std::vector<std::string> CheckSave(SceneContext& scene, const std::string& world, const GameSaveData& save) {
    std::vector<std::string> errors;
    if (save.world != world)
        errors.push_back("$.world: the save is of " + Quoted(save.world) + ", this world is " + Quoted(world));

    auto* inventory = FindObjectOfType<ResourceSystem>(scene);
    CheckPresent(save.inventory, inventory, "$.inventory", "inventory", errors);
    if (save.inventory) {
        // A map has no positions, so i counts the entries in key order to name the faulty one.
        size_t i = 0;
        for (const auto& [type, amount] : *save.inventory) {
            if (amount < 0) errors.push_back(At("$.inventory", i) + ".value: expected 0 or more");
            ++i;
        }
    }
    CheckPresent(save.diamonds, FindObjectOfType<DiamondManager>(scene), "$.diamonds", "diamond balance", errors);
    CheckPresent(save.money, FindObjectOfType<MoneyScript>(scene), "$.money", "money balance", errors);
    CheckPresent(save.player, FindObjectOfType<Player>(scene), "$.player", "player", errors);
    CheckPresent(save.sideQuests, FindObjectOfType<QuestManager>(scene), "$.sideQuests", "quest controller", errors);
    CheckPresent(save.pricer, FindObjectOfType<ResourcePriceManager>(scene), "$.pricer", "automatic pricer", errors);
    // No CheckPresent here, since CheckQuests reports a missing controller itself.
    if (save.quests) CheckQuests(FindObjectOfType<QuestManager>(scene), *save.quests, errors);

    const auto points = PointsByKey(scene);
    // Catches a key that is saved twice, where the later record would be applied over the earlier
    // one. World points that are not in the save are no error.
    std::set<std::string> seen;
    for (size_t i = 0; i < save.unlockPoints.size(); ++i) {
        const std::string& key = save.unlockPoints[i].key;
        if (!points.contains(key))
            errors.push_back(At("$.unlockPoints", i) + ".key: the world has no unlock point " + Quoted(key));
        else if (!seen.insert(key).second)
            errors.push_back(At("$.unlockPoints", i) + ".key: " + Quoted(key) + " is saved twice");
    }
    const auto hubs = HubsByKey(scene);
    // Hub keys are a separate set of names, so a hub that shares a key with a point must not count
    // as a repeat.
    seen.clear();
    for (size_t i = 0; i < save.hubs.size(); ++i) {
        const SavedHub& saved = save.hubs[i];
        const std::string path = At("$.hubs", i);
        auto it = hubs.find(saved.saveKey);
        if (it == hubs.end()) {
            errors.push_back(path + ".saveKey: the world has no hub " + Quoted(saved.saveKey));
            // There is no hub to compare with, and it->second below would be invalid.
            continue;
        }
        if (!seen.insert(saved.saveKey).second) errors.push_back(path + ".saveKey: " + Quoted(saved.saveKey) + " is saved twice");
        if (saved.upgradeRequirements.size() != it->second->upgradeRequirements.size())
            errors.push_back(path + ".upgradeRequirements: the hub has " +
                             std::to_string(it->second->upgradeRequirements.size()) + " requirements, the save " +
                             std::to_string(saved.upgradeRequirements.size()));
        // The top value is one less than the count: with 8 resource types, 0 to 7 pass and 8 is
        // refused.
        if (saved.nextResourceIndex < 0 || saved.nextResourceIndex >= isles::EnumCount<ResourceType>())
            errors.push_back(path + ".nextResourceIndex: expected 0 to " +
                             std::to_string(isles::EnumCount<ResourceType>() - 1));
    }
    return errors;
}

// Expects a save that CheckSave has passed. Each part is applied only when both the save and the
// scene have it.
void ApplySave(SceneContext& scene, const GameSaveData& save) {
    if (save.pricer)
        if (auto* pricer = FindObjectOfType<ResourcePriceManager>(scene)) {
            pricer->availableResources = save.pricer->availableResources;
            pricer->baseCost = save.pricer->baseCost;
            // Has to be a reference: assigning to a copy would leave the scene's queue as it was.
            // assign also replaces what the scene had queued instead of adding to it.
            auto& queue = ResourcePriceManager::NewResourcesQueue(scene);
            queue.assign(save.pricer->newResourcesQueue.begin(), save.pricer->newResourcesQueue.end());
            // A point offered on the first frame may be priced before the pricer's own step.
            if (!pricer->availableResources.empty()) pricer->SetAvailableResourcesNo();
        }
    if (save.inventory)
        if (auto* inventory = FindObjectOfType<ResourceSystem>(scene)) inventory->RestoreAmounts(*save.inventory);
    if (save.diamonds)
        if (auto* diamonds = FindObjectOfType<DiamondManager>(scene)) diamonds->RestoreDiamonds(*save.diamonds);
    if (save.money)
        if (auto* money = FindObjectOfType<MoneyScript>(scene)) money->RestoreMoney(*save.money);
    if (save.player)
        if (auto* player = FindObjectOfType<Player>(scene)) {
            player->RestoreStats(save.player->playerData, save.player->health);
            player->transform().SetPosition(save.player->position);
        }
    // Looks up by the keys GatherSave wrote; hubs and points that the save does not name are left
    // as the scene set them.
    const auto hubs = HubsByKey(scene);
    for (const SavedHub& saved : save.hubs)
        if (auto it = hubs.find(saved.saveKey); it != hubs.end())
            it->second->RestoreProgress(saved.nextResourceIndex, saved.availableResources, saved.upgradeRequirements,
                                        saved.amountRange);
    const auto points = PointsByKey(scene);
    for (const SavedUnlockPoint& saved : save.unlockPoints)
        if (auto it = points.find(saved.key); it != points.end())
            it->second->RestoreProgress(saved.itemUnlocked, saved.priceSet, saved.resourcePrices);
    if (auto* quests = FindObjectOfType<QuestManager>(scene)) {
        if (save.sideQuests) {
            quests->_availableResources = save.sideQuests->availableResources;
            quests->_availableEnemies = save.sideQuests->availableEnemies;
        }
        // Done before RestoreProgress below, so the controller already holds the saved goal counts
        // when it is given the quest index.
        if (save.quests) ApplyGoals(quests->mainQuests, save.quests->mainQuests);
        // RestoreProgress takes the whole quest state in one call, so each value comes either from
        // the save or, where the save lacks that part, from the controller as it is now.
        std::vector<std::shared_ptr<SideQuest>> side;
        std::set<std::string> titles, claimed;
        float difficulty = quests->difficultyLevel();
        if (save.sideQuests) {
            // Makes new quest objects for the controller to share, as the save is const and may be
            // gone soon after this call.
            for (const SideQuest& q : save.sideQuests->activeQuests) side.push_back(std::make_shared<SideQuest>(q));
            titles.insert(save.sideQuests->generatedQuests.begin(), save.sideQuests->generatedQuests.end());
            claimed.insert(save.sideQuests->completedQuestIDs.begin(), save.sideQuests->completedQuestIDs.end());
            difficulty = save.sideQuests->difficultyLevel;
        } else {
            // These are copies, so the moves below empty the locals and not the controller's own
            // lists.
            side = quests->activeQuests();
            titles = quests->generatedQuests();
            claimed = quests->completedQuestIDs();
        }
        // The index and the side quests fall back separately, because a save may hold one part
        // without the other.
        int index = save.quests ? save.quests->currentQuestIndex : quests->currentMainQuestIndex();
        quests->RestoreProgress(index, std::move(side), difficulty, std::move(titles), std::move(claimed));
    }
}
