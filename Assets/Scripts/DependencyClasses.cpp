/*
 * Holds the working parts of the shared records: the field lists that hand each member to an
 * archive under its name, the sums and maps over price rows, and the tests for finished quests.
 * Total and Dict take a pointer to a member, so `price` and `paid` run through the same code.
 * Completion is worked out from the bottom up, from single goals through Objective to Quest, and
 * is read from the current values on each call.
 */
#include "DependencyClasses.h"

#include <cstdint>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"

using isles::Archive;
using isles::Field;
using isles::Range;

void PlayerData::Reflect(Archive& ar) {
    Field(ar, "playerLevel", playerLevel, kLevels);
    // Speed carries its own range, since the header's shared ones cover amounts, levels and
    // damage.
    Field(ar, "speed", speed, Range{0, 1000});
    Field(ar, "axeLevel", axeLevel, kLevels);
    Field(ar, "axeDamage", axeDamage, kDamage);
    Field(ar, "pickaxeLevel", pickaxeLevel, kLevels);
    Field(ar, "pickaxeDamage", pickaxeDamage, kDamage);
    Field(ar, "swordLevel", swordLevel, kLevels);
    Field(ar, "swordDamage", swordDamage, kDamage);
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

// ---- Price records ----

namespace {

using RowField = int ResourcePrice::*;

// Adds up one column of the rows, and gives 0 for a null list. Two rows of 2147483647 make
// 4294967294, which a 32-bit int could not hold; the float returned for it is 4294967296, because
// large totals are rounded to what a float can store.
float Total(const ResourcePriceList* rows, RowField field) {
    int64_t sum = 0;
    if (rows)
        for (const ResourcePrice& r : *rows) sum += r.*field;
    return static_cast<float>(sum);
}

// Maps each resource to one column of its row. A null list gives an empty map, which callers can
// tell from the missing map that reports a duplicate.
std::optional<std::map<ResourceType, int>> Dict(const ResourcePriceList* rows, RowField field) {
    std::map<ResourceType, int> out;
    if (!rows) return out;
    for (const ResourcePrice& r : *rows) {
        // emplace leaves an existing key alone and reports false. For Wood 5, Stone 2, Wood 3 the
        // third row fails, and the whole map is given up rather than returned with one of the two
        // Wood amounts.
        if (!out.emplace(r.resourceType, r.*field).second) {
            isles::Log::Error(isles::Format("Duplicate resource {0} in the price rows",
                                            isles::EnumName(r.resourceType)));
            return std::nullopt;
        }
    }
    return out;
}

// The twenty per-resource fields of Prices and Paid, in resource order.
template <class Flat>
void ReflectFlat(Archive& ar, Flat& f) {
    // Prices and Paid are separate types with equal field names, hence the template. A resource
    // added here needs a field in both structs, or the code does not compile.
    Field(ar, "Wood", f.Wood, kAmounts);
    Field(ar, "Planks", f.Planks, kAmounts);
    Field(ar, "Stone", f.Stone, kAmounts);
    Field(ar, "RefinedStone", f.RefinedStone, kAmounts);
    Field(ar, "Bricks", f.Bricks, kAmounts);
    Field(ar, "Iron", f.Iron, kAmounts);
    Field(ar, "IceCrystals", f.IceCrystals, kAmounts);
    Field(ar, "CopperOre", f.CopperOre, kAmounts);
    Field(ar, "Copper", f.Copper, kAmounts);
    Field(ar, "SilverOre", f.SilverOre, kAmounts);
    Field(ar, "Silver", f.Silver, kAmounts);
    Field(ar, "GoldOre", f.GoldOre, kAmounts);
    Field(ar, "Gold", f.Gold, kAmounts);
    Field(ar, "BlueCrystal", f.BlueCrystal, kAmounts);
    Field(ar, "BlueGem", f.BlueGem, kAmounts);
    Field(ar, "RedCrystal", f.RedCrystal, kAmounts);
    Field(ar, "RedGem", f.RedGem, kAmounts);
    Field(ar, "Pearls", f.Pearls, kAmounts);
    Field(ar, "BlueGemKey", f.BlueGemKey, kAmounts);
    Field(ar, "RedGemKey", f.RedGemKey, kAmounts);
}

}  // namespace

void ResourcePrice::Reflect(Archive& ar) {
    Field(ar, "resourceType", resourceType);
    Field(ar, "price", price, kAmounts);
    Field(ar, "paid", paid, kAmounts);
}

// Zeroes the rows in place, so everyone who shares the list sees the reset. Prices stay, and a row
// with price 0 is still settled afterwards.
void UnlockData::ResetPaid() {
    if (!resourcePrices) return;
    for (ResourcePrice& r : *resourcePrices) r.paid = 0;
}

// With one row paid 3 of 5 and another 2 of 2, the total price is 7 and the total paid is 5.
float UnlockData::GetTotalPrice() const { return Total(resourcePrices.get(), &ResourcePrice::price); }
float UnlockData::GetTotalPaid() const { return Total(resourcePrices.get(), &ResourcePrice::paid); }

std::optional<std::map<ResourceType, int>> UnlockData::GetPriceDict() const {
    return Dict(resourcePrices.get(), &ResourcePrice::price);
}
// The duplicate test looks at the resource and not the amount, so this fails for the same lists as
// GetPriceDict.
std::optional<std::map<ResourceType, int>> UnlockData::GetPaidDict() const {
    return Dict(resourcePrices.get(), &ResourcePrice::paid);
}

void UnlockData::Reflect(Archive& ar) {
    // A null list is skipped because it cannot be dereferenced. Otherwise the archive gets the
    // shared list itself, not a copy, so rows loaded into it reach its other holders.
    if (resourcePrices) Field(ar, "resourcePrices", *resourcePrices);
}

void UpgradeRequirement::Reflect(Archive& ar) {
    Field(ar, "resourceType", resourceType);
    Field(ar, "amountRequired", amountRequired, kAmounts);
}

void Prices::Reflect(Archive& ar) { ReflectFlat(ar, *this); }
void Paid::Reflect(Archive& ar) { ReflectFlat(ar, *this); }

// ---- Quest records ----

void ResourceGoal::Reflect(Archive& ar) {
    Field(ar, "resourceType", resourceType);
    Field(ar, "targetAmount", targetAmount, kAmounts);
    Field(ar, "currentAmount", currentAmount, kAmounts);
}

void EnemyGoal::Reflect(Archive& ar) {
    Field(ar, "enemyType", enemyType);
    Field(ar, "targetAmount", targetAmount, kAmounts);
    Field(ar, "currentAmount", currentAmount, kAmounts);
}

void UnlockGoal::Reflect(Archive& ar) {
    Field(ar, "unlockType", unlockType);
    Field(ar, "isUnlocked", isUnlocked);
}

void UpgradeGoal::Reflect(Archive& ar) {
    Field(ar, "upgradeType", upgradeType);
    Field(ar, "targetLevel", targetLevel, kLevels);
    Field(ar, "currentLevel", currentLevel, kLevels);
}

// All four lists are tested whatever objectiveType says, and the first unmet goal ends the search.
// With Wood at 10 of 10 and Golem at 2 of 3, the enemy loop returns false. Amounts or levels
// beyond the target count as met.
bool Objective::IsCompleted() const {
    for (const ResourceGoal& g : resourceGoals)
        if (g.currentAmount < g.targetAmount) return false;
    for (const EnemyGoal& g : enemyGoals)
        if (g.currentAmount < g.targetAmount) return false;
    for (const UnlockGoal& g : unlockGoals)
        if (!g.isUnlocked) return false;
    for (const UpgradeGoal& g : upgradeGoals)
        if (g.currentLevel < g.targetLevel) return false;
    return true;
}

void Objective::Reflect(Archive& ar) {
    Field(ar, "objectiveType", objectiveType);
    Field(ar, "resourceGoals", resourceGoals);
    Field(ar, "enemyGoals", enemyGoals);
    Field(ar, "unlockGoals", unlockGoals);
    Field(ar, "upgradeGoals", upgradeGoals);
}

// Computed from the goals each time, so there is no flag to keep in step when progress changes.
bool Quest::isCompleted() const {
    for (const Objective& o : objectives)
        if (!o.IsCompleted()) return false;
    return true;
}

void Quest::Reflect(Archive& ar) {
    Field(ar, "questName", questName);
    Field(ar, "description", description);
    Field(ar, "objectives", objectives);
}

void SideQuest::Reflect(Archive& ar) {
    Field(ar, "id", id);
    Field(ar, "title", title);
    Field(ar, "description", description);
    Field(ar, "objectiveType", objectiveType);
    Field(ar, "resourceType", resourceType);
    Field(ar, "enemyType", enemyType);
    Field(ar, "unlockType", unlockType);
    Field(ar, "upgradeType", upgradeType);
    Field(ar, "targetAmount", targetAmount, kAmounts);
    Field(ar, "reward", reward, kAmounts);
    // Unlike Quest, a side quest stores its completion as a value of its own, so it is reflected
    // next to the progress and not derived from it.
    Field(ar, "isCompleted", isCompleted);
    Field(ar, "currentProgress", currentProgress, kAmounts);
}

// The parameters share names with the members: inside the initialisers `title` and `description`
// mean the parameters, which are moved from, so code added to the body would find them emptied.
// The kinds default to nothing, so a caller names just the one it needs.
QuestTemplate::QuestTemplate(std::string title, std::string description, ObjectiveType type,
                             int baseAmount, int reward, OptionalResourceType resource,
                             OptionalEnemyType enemy, OptionalUnlockType unlock,
                             OptionalUpgradeType upgrade)
    : title(std::move(title)), description(std::move(description)), objectiveType(type),
      resourceType(resource), enemyType(enemy), unlockType(unlock), upgradeType(upgrade),
      baseAmount(baseAmount), reward(reward) {}

void QuestReward::Reflect(Archive& ar) {
    Field(ar, "resourceType", resourceType);
    Field(ar, "amount", amount, kAmounts);
}

// Takes the quests by value and moves them in: a caller passing a named list keeps its own, and
// one passing a temporary avoids a copy.
QuestSaveData::QuestSaveData(std::vector<Quest> quests, int index)
    : mainQuests(std::move(quests)), currentQuestIndex(index) {}

void QuestSaveData::Reflect(Archive& ar) {
    Field(ar, "mainQuests", mainQuests);
    Field(ar, "currentQuestIndex", currentQuestIndex);
}
