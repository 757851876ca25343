#include "UpgradeManager.h"

#include <algorithm>

#include "Player.h"
#include "PlayerManager.h"
#include "QuestManager.h"
#include "ResourceSystem.h"
#include "ResourceUIManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/TextLabel.h"
#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"
#include "platform/util/Random.h"

ISLES_REGISTER_COMPONENT(UpgradeManager)

using namespace isles;

namespace {

const Color kShort{1, 0, 0, 1};
const Color kEnough{0, 1, 0, 1};

bool InPool(const std::vector<ResourceType>& pool, ResourceType type) {
    return std::find(pool.begin(), pool.end(), type) != pool.end();
}

}  // namespace

void UpgradeManager::AmountRange::Reflect(Archive& ar) {
    Field(ar, "x", x);
    Field(ar, "y", y);
}

void UpgradeManager::Reflect(Archive& ar) {
    Field(ar, "resourceUIManager", resourceUIManager_, kState);
    Field(ar, "resourceSystem", resourceSystem_, kState);
    Field(ar, "_player", player_, kState);
    Field(ar, "player", playerTransform_, kState);
    Field(ar, "canvas", canvas_, kState);
    Field(ar, "uiActive", uiActive_, kState);
    Field(ar, "upgradeType", upgradeType);
    Field(ar, "nextResourceIndex", nextResourceIndex, Range{0, 1000});
    Field(ar, "availableResources", availableResources);
    Field(ar, "upgradeRequirements", upgradeRequirements);
    Field(ar, "amountRange", amountRange);
    Field(ar, "upgradeButton", upgradeButton);
    Field(ar, "upgradeTexts", upgradeTexts);
    Field(ar, "upgradeUI", upgradeUI);
    Field(ar, "resourceTexts", resourceTexts);
    Field(ar, "resourceIcons", resourceIcons);
    Field(ar, "saveKey", saveKey_, kState);
}

void UpgradeManager::Start() {
    saveKey_ = FormSaveKey();
    FindParts();
    CheckLabelCounts();
    // The button may outlive the hub (a scene can point anywhere), hence the handle.
    if (upgradeButton) upgradeButton->AddListener([self = Ref<UpgradeManager>(this)] {
        if (self) self->ApplyUpgrade();
    });
    HideUpgradeUI();
    UpdateUI();
}

void UpgradeManager::FindParts() {
    playerTransform_ = PlayerManager::PlayerTransform(scene());
    if (!playerTransform_)
        Log::Error("UpgradeManager '" + gameObject().name + "': no player in PlayerManager; the panel stays closed");
    player_ = FindObjectOfType<Player>(scene());
    resourceUIManager_ = FindObjectOfType<ResourceUIManager>(scene());
    resourceSystem_ = FindObjectOfType<ResourceSystem>(scene());
    canvas_ = GetComponentInChildren<OpacityGroup>();
}

// The scene must give four preview labels and a label and an icon per requirement; a short list
// is reported once here and the missing entries are skipped later.
void UpgradeManager::CheckLabelCounts() const {
    auto who = [this] { return "UpgradeManager '" + gameObject().name + "': "; };
    if (upgradeTexts.size() < 4)
        Log::Error(who() + "upgradeTexts holds " + std::to_string(upgradeTexts.size()) + " labels, 4 are needed");
    size_t n = upgradeRequirements.size();
    if (resourceTexts.size() < n || resourceIcons.size() < n)
        Log::Error(who() + std::to_string(n) + " requirements but " + std::to_string(resourceTexts.size()) +
                   " resourceTexts and " + std::to_string(resourceIcons.size()) + " resourceIcons");
}

void UpgradeManager::Update() {
    if (playerTransform_) {
        float distance = Distance(transform().position(), playerTransform_->position());
        if (distance <= kOpenDistance && !uiActive_) {
            ShowUpgradeUI();
            uiActive_ = true;
        } else if (distance > kOpenDistance && uiActive_) {
            HideUpgradeUI();
            uiActive_ = false;
        }
    }
    // The inventory changes under an open panel (gathering, a forge next door), so its rows and
    // button follow it every frame.
    if (uiActive_) UpdateUI();
    DisplayUpgrade();
}

// ---- Panel ----

void UpgradeManager::ShowUpgradeUI() { HubPanel::Open(canvas_.Get(), upgradeUI.Get()); }
void UpgradeManager::HideUpgradeUI() { HubPanel::Close(canvas_.Get(), upgradeUI.Get()); }

void UpgradeManager::SetText(const std::vector<Ref<TextLabel>>& labels, size_t i, const std::string& text) {
    if (i < labels.size() && labels[i]) labels[i]->text = text;
}

// ---- Preview lines ----

// The damage is the player's current one, so it shows doubled while the Awakening runs.
UpgradeManager::Preview UpgradeManager::CurrentValues() const {
    Preview p;
    if (!player_) return p;
    const PlayerData& d = player_->playerData;
    switch (upgradeType) {
        case UpgradeType::Player:
            p = {static_cast<float>(d.playerLevel), 0, player_->health, d.speed};
            break;
        case UpgradeType::Axe: p = {static_cast<float>(d.axeLevel), player_->axeDamage(), 0, 0}; break;
        case UpgradeType::Pickaxe: p = {static_cast<float>(d.pickaxeLevel), player_->pickaxeDamage(), 0, 0}; break;
        case UpgradeType::Sword: p = {static_cast<float>(d.swordLevel), player_->swordDamage(), 0, 0}; break;
    }
    return p;
}

// The speed line promises + 2 although a player upgrade adds 0.25: that is what the hubs show.
void UpgradeManager::DisplayUpgrade() {
    Preview p = CurrentValues();
    DisplayPreviewLine(0, "LVL {0} >> {1}", p.level, 1);
    DisplayPreviewLine(1, "DMG {0} >> {1}", p.damage, 2);
    DisplayPreviewLine(2, "HTH {0} >> {1}", p.health, 10);
    DisplayPreviewLine(3, "SPD {0} >> {1}", p.speed, 2);
}

void UpgradeManager::DisplayPreviewLine(size_t i, const char* pattern, float value, float step) {
    if (i < upgradeTexts.size() && upgradeTexts[i])
        previewShown_[i].Write(*upgradeTexts[i], [&] { return Format(pattern, value, value + step); }, value);
}

// ---- Requirement rows ----

std::string UpgradeManager::FormSaveKey() const { return gameObject().name + "_UpgradeData"; }

void UpgradeManager::RestoreProgress(int nextIndex, std::vector<ResourceType> pool,
                                     std::vector<UpgradeRequirement> requirements, AmountRange range) {
    nextResourceIndex = nextIndex;
    availableResources = std::move(pool);
    upgradeRequirements = std::move(requirements);
    amountRange = range;
    if (resourceSystem_) UpdateUI();
}

// Runs every frame while the panel is open and after an upgrade.
void UpgradeManager::UpdateUI() {
    bool affordable = true;
    for (size_t i = 0; i < upgradeRequirements.size(); ++i) {
        const UpgradeRequirement& r = upgradeRequirements[i];
        int have = Held(r.resourceType);
        if (resourceUIManager_) {
            SetText(resourceTexts, i, ResourceUIManager::FormatResourceAmount(static_cast<float>(r.amountRequired)));
            if (i < resourceTexts.size() && resourceTexts[i])
                resourceTexts[i]->color = have < r.amountRequired ? kShort : kEnough;
            std::string sprite = resourceUIManager_->GetResourceSprite(r.resourceType);
            if (i < resourceIcons.size() && resourceIcons[i] && !sprite.empty()) resourceIcons[i]->sprite = sprite;
        }
        affordable = affordable && have >= r.amountRequired;
    }
    if (upgradeButton) upgradeButton->interactable = affordable;
}

// ---- Upgrading ----

bool UpgradeManager::Affordable() const {
    return std::all_of(upgradeRequirements.begin(), upgradeRequirements.end(), [&](const UpgradeRequirement& r) {
        return Held(r.resourceType) >= r.amountRequired;
    });
}

int UpgradeManager::Held(ResourceType type) const {
    return resourceSystem_ ? resourceSystem_->GetResourceAmount(type) : 0;
}

// The button's state may be a frame old, and the inventory stops at 0 rather than refusing a
// withdrawal: a click is checked again here, and a short one only shows which rows are short.
void UpgradeManager::ApplyUpgrade() {
    if (!Affordable()) {
        UpdateUI();
        return;
    }
    if (resourceSystem_)
        for (const UpgradeRequirement& r : upgradeRequirements)
            resourceSystem_->AdjustResources(r.resourceType, -r.amountRequired);
    AddNewResourcesPerLevel();
    PerformUpgrade();
    ModifyUpgradeRequirements();
    UpdateUI();
}

void UpgradeManager::AddNewResources(const std::vector<ResourceType>& newResources) {
    for (ResourceType type : newResources)
        if (!InPool(availableResources, type)) availableResources.push_back(type);
}

void UpgradeManager::AddNewResourcesPerLevel() {
    if (nextResourceIndex >= kLastPoolIndex) {
        Log::Info("Reached the maximum resource index. No more resources will be added.");
        return;
    }
    if (nextResourceIndex < 0) {  // a scene value the enumeration has no kind for
        Log::Error("UpgradeManager '" + gameObject().name + "': nextResourceIndex " +
                   std::to_string(nextResourceIndex) + " names no resource");
        return;
    }
    auto type = static_cast<ResourceType>(nextResourceIndex);
    AddNewResources({type});
    Log::Info(Format("Added new resource: {0}", EnumName(type)));
    nextResourceIndex = (nextResourceIndex + 1) % EnumCount<ResourceType>();
}

void UpgradeManager::PerformUpgrade() {
    if (player_) {
        switch (upgradeType) {
            case UpgradeType::Player: player_->UpgradePlayer(); break;
            case UpgradeType::Axe: player_->UpgradeAxe(); break;
            case UpgradeType::Pickaxe: player_->UpgradePickaxe(); break;
            case UpgradeType::Sword: player_->UpgradeSword(); break;
        }
    }
    if (QuestManager* quests = QuestManager::Instance(scene())) {
        quests->UpdateQuestProgress(ObjectiveType::Upgrade, std::nullopt, std::nullopt, std::nullopt, upgradeType, 1);
        // The progress report may have ended the scene's quest controller.
        if (QuestManager* again = QuestManager::Instance(scene())) again->Upgrade(upgradeType, 1);
    }
    Log::Info("Upgrade applied!");
}

// The range grows by 35% in single precision, rounded half to even; each requirement then takes
// a kind no other requirement of this pass took, as long as the pool has one left.
void UpgradeManager::ModifyUpgradeRequirements() {
    amountRange.x = RoundToInt(static_cast<float>(amountRange.x) * kRangeGrowth);
    amountRange.y = RoundToInt(static_cast<float>(amountRange.y) * kRangeGrowth);
    std::vector<ResourceType> used;
    for (UpgradeRequirement& r : upgradeRequirements) DrawRequirement(r, used);
}

void UpgradeManager::DrawRequirement(UpgradeRequirement& requirement, std::vector<ResourceType>& used) {
    Random& random = scene().GetRandom();
    std::vector<ResourceType> candidates;
    for (ResourceType type : availableResources)
        if (!InPool(used, type)) candidates.push_back(type);
    if (!candidates.empty()) {
        int pick = random.Range(0, static_cast<int>(candidates.size()));
        requirement.resourceType = candidates[pick];
        used.push_back(requirement.resourceType);
    }
    requirement.amountRequired = random.Range(amountRange.x, amountRange.y);
}
