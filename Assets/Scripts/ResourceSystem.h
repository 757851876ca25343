#pragma once
// The player's inventory: one amount per resource, never below 0, and the on-screen rows that show
// them. Rows are made just before the first frame from the designer's row groups (row templates
// with a "Text" label, an image and, for FindByName, a MenuResource). Every change of an amount
// goes through AdjustResources. The grant developer key adds a random amount to every resource.
#include <map>
#include <vector>

#include "DependencyClasses.h"
#include "FormattedText.h"
#include "platform/core/Component.h"

namespace isles {
class TextLabel;
}

class ResourceSystem : public isles::Behaviour {
    ISLES_COMPONENT(ResourceSystem)
public:
    isles::Ref<isles::GameObject> resourceUIPrefab;  // unused: each group names its own template
    std::vector<ResourceUIGroup> uiGroups;
    isles::Ref<isles::Transform> resourceUIParent;  // only its presence matters
    std::vector<ResourceType> exempted{ResourceType::BlueGemKey, ResourceType::RedGemKey};

    void Reflect(isles::Archive& ar) override;

    void Start() override;
    void Update() override;

    int GetResourceAmount(ResourceType type) const;
    bool CanAfford(ResourceType resourceType, int amount) const;
    // Adds `amount` (negative to take), clamped at 0, then refreshes the rows. A resource in
    // `exemptedResources` is left alone.
    void AdjustResources(ResourceType resourceType, int amount,
                         const std::vector<ResourceType>* exemptedResources = nullptr);
    // The same arithmetic without the exemption test and without touching the rows.
    void UpdateResourceAmount(ResourceType type, int amount);
    void SetResourceAmount(ResourceType type, int amount);
    void UpdateDisplayedPrices(ResourceType recentlyAcquired);

    // For a saved game: every amount, and putting saved amounts back after start-up (clamped at
    // 0, labels rewritten, no row moved).
    const std::map<ResourceType, int>& Amounts() const { return resourceAmounts; }
    void RestoreAmounts(const std::map<ResourceType, int>& amounts);

private:
    std::map<ResourceType, int> resourceAmounts;
    std::map<ResourceType, std::vector<isles::Ref<isles::TextLabel>>> resourceUiDisplayPrices;
    std::map<ResourceType, FormattedText<int>> shownAmounts_;  // formatted when the amount changes

    void BuildRow(const ResourceUIGroup& group, ResourceType type);
    void AssignIcon(const ResourceUIGroup& group, isles::GameObject& row, ResourceType type);
    void AssignByName(const ResourceUIGroup& group, isles::GameObject& row, ResourceType type,
                      const std::string& sprite);
    void AssignFirstInChildren(const ResourceUIGroup& group, isles::GameObject& row,
                               ResourceType type, const std::string& sprite);
    void UpdateResourceDisplay(ResourceType type);
    void MoveRowToTop(ResourceType type);
    void AddClamped(ResourceType type, int amount);
    static std::string FormatResourceAmount(float amount);
};
