/*
 * Turns the designers' entry lists into four maps from an enum value to a scene image, and answers
 * icon and sprite requests from those maps. Awake settles which registry holds the scene's
 * instance place and then builds the maps, so requests made before it find them unfilled. Each
 * sprite getter goes through its matching icon getter, so both agree on what counts as missing.
 */
#include "ResourceUIManager.h"

#include "AmountFormat.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/ui/Image.h"

ISLES_REGISTER_COMPONENT(ResourceUIManager)

using isles::Field;
using isles::Image;
using isles::Ref;

namespace {

// The first entry of a value wins; later duplicates are ignored.
template <class Key, class Entry, class KeyOf>
void FillLookup(std::map<Key, Ref<Image>>& lookup, const std::vector<Entry>& entries, KeyOf keyOf) {
    // Clearing first lets a rebuild drop old entries; emplace alone would keep them, since it
    // never replaces a key already present.
    lookup.clear();
    for (const Entry& e : entries) lookup.emplace(keyOf(e), e.iconImage);
}

// A value without an entry gives null here, so callers need no separate check for a missing key.
template <class Key>
Image* Find(const std::map<Key, Ref<Image>>& lookup, Key key) {
    auto it = lookup.find(key);
    return it == lookup.end() ? nullptr : it->second.Get();
}

// The sprite is read from the image at the moment of the call and not stored in the lookup, so a
// later change of the image's sprite shows up in the next request.
std::string SpriteOf(const Image* image) { return image ? image->sprite : std::string{}; }

}  // namespace

void ResourceUIManager::Reflect(isles::Archive& ar) {
    Field(ar, "resourceEntries", resourceEntries);
    Field(ar, "enemyEntries", enemyEntries);
    Field(ar, "unlockEntries", unlockEntries);
    Field(ar, "upgradeEntries", upgradeEntries);
    Field(ar, "resourceIconLookup", resourceIconLookup, isles::kState);
    Field(ar, "enemyIconLookup", enemyIconLookup, isles::kState);
    Field(ar, "unlockIconLookup", unlockIconLookup, isles::kState);
    Field(ar, "upgradeIconLookup", upgradeIconLookup, isles::kState);
}

// A duplicate returns before it takes the instance place, which leaves the first registry in
// charge and the duplicate's maps unbuilt. The test against this lets a registry that already
// holds the place carry on.
void ResourceUIManager::Awake() {
    if (ResourceUIManager* first = Instance(scene()); first && first != this) {
        scene().Destroy(gameObject());
        return;
    }
    TakeInstancePlace<ResourceUIManager>();
    BuildLookups();
}

// The maps are copies of the pairs as listed now; an entry added to a list later is not found
// until this runs again.
void ResourceUIManager::BuildLookups() {
    FillLookup(resourceIconLookup, resourceEntries, [](const ResourceUIEntry& e) { return e.resourceType; });
    FillLookup(enemyIconLookup, enemyEntries, [](const EnemyUIEntry& e) { return e.enemyType; });
    FillLookup(unlockIconLookup, unlockEntries, [](const UnlockUIEntry& e) { return e.unlockType; });
    FillLookup(upgradeIconLookup, upgradeEntries, [](const UpgradeUIEntry& e) { return e.upgradeType; });
}

std::string ResourceUIManager::GetResourceSprite(ResourceType type) const { return SpriteOf(GetResourceIcon(type)); }
std::string ResourceUIManager::GetEnemySprite(EnemyType type) const { return SpriteOf(GetEnemyIcon(type)); }
std::string ResourceUIManager::GetUnlockSprite(UnlockType type) const { return SpriteOf(GetUnlockIcon(type)); }
std::string ResourceUIManager::GetUpgradeSprite(UpgradeType type) const { return SpriteOf(GetUpgradeIcon(type)); }

Image* ResourceUIManager::GetResourceIcon(ResourceType type) const { return Find(resourceIconLookup, type); }
Image* ResourceUIManager::GetEnemyIcon(EnemyType type) const { return Find(enemyIconLookup, type); }
Image* ResourceUIManager::GetUnlockIcon(UnlockType type) const { return Find(unlockIconLookup, type); }
Image* ResourceUIManager::GetUpgradeIcon(UpgradeType type) const { return Find(upgradeIconLookup, type); }

std::string ResourceUIManager::FormatResourceAmount(float amount) {
    return AmountFormat::TwoDecimals(amount);
}
