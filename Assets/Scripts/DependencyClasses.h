#pragma once
// The game's shared vocabulary: the enumerations (their value names are printed into texts and
// object names, so they are spelled exactly as the game shows them) and the plain records that
// designers fill in the scene editor. Records are public fields plus a field list; no behaviour.
//
// Game code lives in the global namespace and names platform types with `isles::`.
#include <optional>
#include <vector>

#include "platform/core/Enum.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"

namespace isles {
class Image;
class Button;
}  // namespace isles
class BarQTE;

// ---- Enumerations ----

enum class ResourceType {
    Wood, Planks, Stone, RefinedStone, Bricks, Iron, IceCrystals, CopperOre, Copper, SilverOre,
    Silver, GoldOre, Gold, BlueCrystal, BlueGem, RedCrystal, RedGem, Pearls, BlueGemKey, RedGemKey,
};
ISLES_ENUM_NAMES(ResourceType, "Wood", "Planks", "Stone", "RefinedStone", "Bricks", "Iron",
                 "IceCrystals", "CopperOre", "Copper", "SilverOre", "Silver", "GoldOre", "Gold",
                 "BlueCrystal", "BlueGem", "RedCrystal", "RedGem", "Pearls", "BlueGemKey",
                 "RedGemKey")

// The lower-case initials are the designers' spelling and show in object names.
enum class UnlockType {
    Bridge, smallIsland, playerUpgradeHub, axeUpgradeHub, pickaxeUpgradeHub, swordUpgradeHub,
    plankForge, refinedStoneForge, brickForge, ironForge, copperForge, silverForge, goldForge,
    blueGemForge, redGemForge, forestIsland, rockyIsland, winterIsland, copperOreIsland,
    silverOreIsland, goldOreIsland, blueGemDungeon, redGemDungeon,
};
ISLES_ENUM_NAMES(UnlockType, "Bridge", "smallIsland", "playerUpgradeHub", "axeUpgradeHub",
                 "pickaxeUpgradeHub", "swordUpgradeHub", "plankForge", "refinedStoneForge",
                 "brickForge", "ironForge", "copperForge", "silverForge", "goldForge",
                 "blueGemForge", "redGemForge", "forestIsland", "rockyIsland", "winterIsland",
                 "copperOreIsland", "silverOreIsland", "goldOreIsland", "blueGemDungeon",
                 "redGemDungeon")

enum class EnemyType { Skeleton, Golem, Grunt, Bandit, Beholder, ChestMonster, Mushrooms, Cactus, IceGiant };
ISLES_ENUM_NAMES(EnemyType, "Skeleton", "Golem", "Grunt", "Bandit", "Beholder", "ChestMonster",
                 "Mushrooms", "Cactus", "IceGiant")

enum class EnemyAttackType { Fists, Melee, Ranged, FistsAndRanged };
ISLES_ENUM_NAMES(EnemyAttackType, "Fists", "Melee", "Ranged", "FistsAndRanged")

enum class DestructibleType { Rock, Tree, Enemy };
ISLES_ENUM_NAMES(DestructibleType, "Rock", "Tree", "Enemy")

enum class DamageDealerType { Enemy, Player };
ISLES_ENUM_NAMES(DamageDealerType, "Enemy", "Player")

enum class ToolType { Axe, Pickaxe, Sword };
ISLES_ENUM_NAMES(ToolType, "Axe", "Pickaxe", "Sword")

// Declared for the designers; nothing carries or reads these two.
enum class QuestCategory { Main, Side, Daily, Event };
ISLES_ENUM_NAMES(QuestCategory, "Main", "Side", "Daily", "Event")
enum class QuestStatus { Inactive, Active, Completed };
ISLES_ENUM_NAMES(QuestStatus, "Inactive", "Active", "Completed")

enum class ObjectiveType { Gather, Defeat, Unlock, Complete, Upgrade };
ISLES_ENUM_NAMES(ObjectiveType, "Gather", "Defeat", "Unlock", "Complete", "Upgrade")

enum class UpgradeType { Player, Axe, Pickaxe, Sword };
ISLES_ENUM_NAMES(UpgradeType, "Player", "Axe", "Pickaxe", "Sword")

// How a new inventory row finds the image that gets the resource icon.
enum class ImageAssignmentMode { FindByName, FirstInChildren };
ISLES_ENUM_NAMES(ImageAssignmentMode, "FindByName", "FirstInChildren")

// Enumeration fields that hold nothing or one value (quest records, progress reports).
using OptionalResourceType = std::optional<ResourceType>;
using OptionalEnemyType = std::optional<EnemyType>;
using OptionalUnlockType = std::optional<UnlockType>;
using OptionalUpgradeType = std::optional<UpgradeType>;

// ---- Player ----

// The player's levels and stats; every value comes from the scene.
struct PlayerData {
    int playerLevel = 0;
    float speed = 0;
    int axeLevel = 0;
    float axeDamage = 0;
    int pickaxeLevel = 0;
    float pickaxeDamage = 0;
    int swordLevel = 0;
    float swordDamage = 0;

    void Reflect(isles::Archive& ar);
};

// ---- Icon entries: one enumeration value and the scene image whose sprite is its icon ----

struct ResourceUIEntry {
    ResourceType resourceType = ResourceType::Wood;
    isles::Ref<isles::Image> iconImage;

    void Reflect(isles::Archive& ar);
};

struct EnemyUIEntry {
    EnemyType enemyType = EnemyType::Skeleton;
    isles::Ref<isles::Image> iconImage;

    void Reflect(isles::Archive& ar);
};

struct UnlockUIEntry {
    UnlockType unlockType = UnlockType::Bridge;
    isles::Ref<isles::Image> iconImage;

    void Reflect(isles::Archive& ar);
};

struct UpgradeUIEntry {
    UpgradeType upgradeType = UpgradeType::Player;
    isles::Ref<isles::Image> iconImage;

    void Reflect(isles::Archive& ar);
};

// ---- Scene wiring ----

// One enemy template of the enemy registry (the field name is the designers' spelling).
struct EnemyEntries {
    EnemyType enemyType = EnemyType::Skeleton;
    isles::Ref<isles::GameObject> enemeyPrefab;

    void Reflect(isles::Archive& ar);
};

// Where the inventory makes rows: under `parent`, from `resourceUIPrefab`, for the resources of
// `resourceFilter` (empty: all of them).
struct ResourceUIGroup {
    isles::Ref<isles::Transform> parent;
    isles::Ref<isles::GameObject> resourceUIPrefab;
    std::vector<ResourceType> resourceFilter;
    ImageAssignmentMode imageAssignment = ImageAssignmentMode::FindByName;

    void Reflect(isles::Archive& ar);
};

// The bar quick-time event's parts on the HUD. Reflect is defined with GameUI, where BarQTE is known.
struct QTEs {
    isles::Ref<::BarQTE> barQTE;
    isles::Ref<isles::GameObject> BarQTE;  // the panel shown while the event runs
    isles::Ref<isles::Button> qteButton;

    void Reflect(isles::Archive& ar);
};

// Kept for the scene files that name it; it has no fields.
struct UiButtons {
    void Reflect(isles::Archive&) {}
};

// ---- Price records ----

// ---- Quest records ----
