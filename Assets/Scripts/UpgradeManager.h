#pragma once
// An upgrade hub: raises the player, the axe, the pickaxe or the sword by one level. Within 3 units
// of the player its world-space panel pops up with the four preview lines and the requirement rows;
// the button pays the requirements, applies the upgrade and draws dearer requirements from the
// hub's own pool. Needs in the scene: PlayerManager, Player, ResourceSystem, ResourceUIManager.
#include <string>
#include <vector>

#include "DependencyClasses.h"
#include "FormattedText.h"
#include "platform/core/Component.h"
#include "HubPanel.h"

namespace isles {
class Button;
class Image;
class OpacityGroup;
class TextLabel;
}  // namespace isles
class Player;
class ResourceSystem;
class ResourceUIManager;

class UpgradeManager : public isles::Behaviour {
    ISLES_COMPONENT(UpgradeManager)
public:
    // Requirement amounts are drawn from [x, y).
    struct AmountRange {
        int x = 800;
        int y = 1200;
        void Reflect(isles::Archive& ar);
    };

    static constexpr float kOpenDistance = 3;
    static constexpr float kOpenScale = HubPanel::kOpenScale;
    static constexpr float kRangeGrowth = 1.35f;
    // Indices from here on (Pearls and the two keys) never join a pool through upgrades.
    static constexpr int kLastPoolIndex = 17;

    UpgradeType upgradeType = UpgradeType::Player;
    int nextResourceIndex = 0;
    std::vector<ResourceType> availableResources;
    std::vector<UpgradeRequirement> upgradeRequirements;
    AmountRange amountRange;
    isles::Ref<isles::Button> upgradeButton;
    std::vector<isles::Ref<isles::TextLabel>> upgradeTexts;  // level, damage, health, speed
    isles::Ref<isles::GameObject> upgradeUI;
    std::vector<isles::Ref<isles::TextLabel>> resourceTexts;
    std::vector<isles::Ref<isles::Image>> resourceIcons;

    void Reflect(isles::Archive& ar) override;
    void Start() override;
    void Update() override;

    // Appends each kind that is not in the pool yet.
    void AddNewResources(const std::vector<ResourceType>& newResources);
    // Adds the kind at nextResourceIndex to the pool and moves the index on.
    void AddNewResourcesPerLevel();
    // The button's click: when every requirement is held, pays, upgrades and draws the next
    // requirements; otherwise refreshes the rows and changes nothing.
    void ApplyUpgrade();

    bool uiActive() const { return uiActive_; }
    const std::string& saveKey() const { return saveKey_; }
    // The key the hub's progress is saved under; known before the hub's first frame too.
    std::string FormSaveKey() const;
    // A saved hub's progress: pool, next index, requirements and range; the requirement rows
    // are written again when the hub has started.
    void RestoreProgress(int nextIndex, std::vector<ResourceType> pool, std::vector<UpgradeRequirement> requirements,
                         AmountRange range);

private:
    isles::Ref<ResourceUIManager> resourceUIManager_;
    isles::Ref<ResourceSystem> resourceSystem_;
    isles::Ref<Player> player_;
    isles::Ref<isles::Transform> playerTransform_;
    isles::Ref<isles::OpacityGroup> canvas_;
    bool uiActive_ = false;
    std::string saveKey_;  // formed just before the first frame

    struct Preview {
        float level = 0, damage = 0, health = 0, speed = 0;
    };
    FormattedText<float> previewShown_[4];  // the four preview lines, formatted when they change

    void FindParts();
    void CheckLabelCounts() const;
    void DisplayUpgrade();
    void DisplayPreviewLine(size_t i, const char* pattern, float value, float step);
    Preview CurrentValues() const;
    void UpdateUI();
    bool Affordable() const;
    int Held(ResourceType type) const;
    void PerformUpgrade();
    void ModifyUpgradeRequirements();
    void DrawRequirement(UpgradeRequirement& requirement, std::vector<ResourceType>& used);
    void ShowUpgradeUI();
    void HideUpgradeUI();
    static void SetText(const std::vector<isles::Ref<isles::TextLabel>>& labels, size_t i,
                        const std::string& text);
};
