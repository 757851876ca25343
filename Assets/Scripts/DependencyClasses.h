#pragma once
// The game's shared vocabulary: the enumerations (their value names are printed into texts and
// object names, so they are spelled exactly as the game shows them) and the plain records that
// designers fill in the scene editor. Records are public fields plus a field list; no behaviour.
//
// Game code lives in the global namespace and names platform types with `isles::`.
#include <map>
#include <memory>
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

// ---- Bounds of designer numbers ----
// Resource amounts are 32-bit and never negative (a negative price would open a point for free).
inline constexpr isles::Range kAmounts{0, 2147483647};
inline constexpr isles::Range kLevels{0, 1000};
inline constexpr isles::Range kDamage{0, 1e9};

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

// One row of an unlock price. Settled once `paid` reaches `price`; a price of 0 or less is settled
// from the start.
struct ResourcePrice {
    ResourceType resourceType = ResourceType::Wood;
    int price = 0;
    int paid = 0;

    bool IsSettled() const { return paid >= price; }
    void Reflect(isles::Archive& ar);
};

using ResourcePriceList = std::vector<ResourcePrice>;

// The price of an unlock point. It holds the point's own row list, not a copy: the point, its
// UnlockData and the automatic pricer all work on one list.
struct UnlockData {
    std::shared_ptr<ResourcePriceList> resourcePrices = std::make_shared<ResourcePriceList>();

    void ResetPaid();
    // Integer sums, converted to float at the end; kept wide so huge prices cannot wrap.
    float GetTotalPrice() const;
    float GetTotalPaid() const;
    // No map at all (and an error logged) when two rows charge the same resource.
    std::optional<std::map<ResourceType, int>> GetPriceDict() const;
    std::optional<std::map<ResourceType, int>> GetPaidDict() const;

    void Reflect(isles::Archive& ar);
};

// One row of what an upgrade hub asks for.
struct UpgradeRequirement {
    ResourceType resourceType = ResourceType::Wood;
    int amountRequired = 0;

    void Reflect(isles::Archive& ar);
};

// One amount per resource, as flat fields. Kept for scenes that carry them; the row lists above
// are what the game uses.
struct Prices {
    int Wood = 0, Planks = 0, Stone = 0, RefinedStone = 0, Bricks = 0, Iron = 0, IceCrystals = 0,
        CopperOre = 0, Copper = 0, SilverOre = 0, Silver = 0, GoldOre = 0, Gold = 0, BlueCrystal = 0,
        BlueGem = 0, RedCrystal = 0, RedGem = 0, Pearls = 0, BlueGemKey = 0, RedGemKey = 0;

    void Reflect(isles::Archive& ar);
};

struct Paid {
    int Wood = 0, Planks = 0, Stone = 0, RefinedStone = 0, Bricks = 0, Iron = 0, IceCrystals = 0,
        CopperOre = 0, Copper = 0, SilverOre = 0, Silver = 0, GoldOre = 0, Gold = 0, BlueCrystal = 0,
        BlueGem = 0, RedCrystal = 0, RedGem = 0, Pearls = 0, BlueGemKey = 0, RedGemKey = 0;

    void Reflect(isles::Archive& ar);
};

// ---- Quest records ----

// Goals of a main quest objective. Current values start at what the designers stored and are
// only ever raised by the quest controller, never beyond the target.
struct ResourceGoal {
    ResourceType resourceType = ResourceType::Wood;
    int targetAmount = 0;
    int currentAmount = 0;

    void Reflect(isles::Archive& ar);
};

struct EnemyGoal {
    EnemyType enemyType = EnemyType::Skeleton;
    int targetAmount = 0;
    int currentAmount = 0;

    void Reflect(isles::Archive& ar);
};

struct UnlockGoal {
    UnlockType unlockType = UnlockType::Bridge;
    bool isUnlocked = false;

    void Reflect(isles::Archive& ar);
};

struct UpgradeGoal {
    UpgradeType upgradeType = UpgradeType::Player;
    int targetLevel = 0;
    int currentLevel = 0;

    void Reflect(isles::Archive& ar);
};

// `objectiveType` is only a label for the designers: an objective may hold goals of any kind.
struct Objective {
    ObjectiveType objectiveType = ObjectiveType::Gather;
    std::vector<ResourceGoal> resourceGoals;
    std::vector<EnemyGoal> enemyGoals;
    std::vector<UnlockGoal> unlockGoals;
    std::vector<UpgradeGoal> upgradeGoals;

    // Every goal met; an objective without goals is met.
    bool IsCompleted() const;
    void Reflect(isles::Archive& ar);
};

// A main quest, authored by the designers. The controller's list, its by-name index and its
// current quest all point at the same Quest, so progress written through one shows in the others.
struct Quest {
    std::string questName;    // the controller's index key; never shown
    std::string description;  // the main quest panel's heading
    std::vector<Objective> objectives;

    // Every objective met; a quest without objectives is met.
    bool isCompleted() const;
    void Reflect(isles::Archive& ar);
};

// A generated side quest; shared (by pointer) between the controller and the side quest panel.
// At most the kind field matching `objectiveType` holds a value; Complete quests hold none.
struct SideQuest {
    std::string id;  // random identifier, the key of the quest's panel
    std::string title;
    std::string description;
    ObjectiveType objectiveType = ObjectiveType::Gather;
    OptionalResourceType resourceType;
    OptionalEnemyType enemyType;
    OptionalUnlockType unlockType;
    OptionalUpgradeType upgradeType;
    int targetAmount = 0;
    int reward = 0;              // diamonds
    bool isCompleted = false;    // set when claimed
    int currentProgress = 0;     // not clamped: it may pass the target

    void Reflect(isles::Archive& ar);
};

// The step between drawing a side quest's kind and scaling it by difficulty; `description` still
// holds "{amount}".
struct QuestTemplate {
    std::string title;
    std::string description;
    ObjectiveType objectiveType = ObjectiveType::Gather;
    OptionalResourceType resourceType;
    OptionalEnemyType enemyType;
    OptionalUnlockType unlockType;
    OptionalUpgradeType upgradeType;
    int baseAmount = 0;
    int reward = 0;

    QuestTemplate() = default;
    QuestTemplate(std::string title, std::string description, ObjectiveType type, int baseAmount,
                  int reward, OptionalResourceType resource = std::nullopt,
                  OptionalEnemyType enemy = std::nullopt, OptionalUnlockType unlock = std::nullopt,
                  OptionalUpgradeType upgrade = std::nullopt);
};

// Kept for scene files that name them; quests pay diamonds and the game saves nothing.
struct QuestReward {
    ResourceType resourceType = ResourceType::Wood;
    int amount = 0;

    void Reflect(isles::Archive& ar);
};

struct QuestSaveData {
    std::vector<Quest> mainQuests;
    int currentQuestIndex = 0;

    QuestSaveData() = default;
    QuestSaveData(std::vector<Quest> quests, int index);
    void Reflect(isles::Archive& ar);
};
