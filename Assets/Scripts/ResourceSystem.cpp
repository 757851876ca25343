/*
 * Holds the player's amount of each resource and keeps the on-screen rows in step. Start gives
 * every kind an entry of 0 and builds one row per group that shows it, collecting the labels in
 * resourceUiDisplayPrices. Changes pass through AddClamped or a direct set, which keep amounts at
 * 0 or above; AdjustResources also redraws the labels and may move the row up, while
 * UpdateResourceAmount and SetResourceAmount change the number alone.
 */
#include "ResourceSystem.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "AmountFormat.h"
#include "ChildPart.h"
#include "DeveloperKeys.h"
#include "MenuResource.h"
#include "ResourceUIManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"
#include "platform/util/Random.h"

ISLES_REGISTER_COMPONENT(ResourceSystem)

using isles::Field;
using isles::Format;
using isles::GameObject;
using isles::Image;
using isles::Log;
using isles::TextLabel;

namespace {

bool GroupShows(const ResourceUIGroup& group, ResourceType type) {
    const auto& filter = group.resourceFilter;
    // A group with an empty filter shows every kind.
    return filter.empty() || std::find(filter.begin(), filter.end(), type) != filter.end();
}

std::string TemplateName(const ResourceUIGroup& group) {
    return group.resourceUIPrefab ? group.resourceUIPrefab->name : std::string("(none)");
}

}  // namespace

void ResourceSystem::Reflect(isles::Archive& ar) {
    Field(ar, "resourceUIPrefab", resourceUIPrefab);
    Field(ar, "uiGroups", uiGroups);
    Field(ar, "resourceUIParent", resourceUIParent);
    Field(ar, "resourceAmounts", resourceAmounts, isles::kState);
    Field(ar, "resourceUiDisplayPrices", resourceUiDisplayPrices, isles::kState);
    Field(ar, "exempted", exempted);
}

void ResourceSystem::Start() {
    // Amounts are wiped here, so RestoreAmounts has to come after Start or what it restored is
    // lost.
    resourceAmounts.clear();
    resourceUiDisplayPrices.clear();
    for (int i = 0; i < isles::EnumCount<ResourceType>(); ++i) {
        auto type = static_cast<ResourceType>(i);
        // The groups are walked in order for each kind, so a kind's first label comes from the
        // first group that built one. MoveRowToTop depends on that order.
        resourceAmounts[type] = 0;
        for (const ResourceUIGroup& group : uiGroups)
            if (GroupShows(group, type)) BuildRow(group, type);
    }
    for (const auto& [type, amount] : resourceAmounts) UpdateResourceDisplay(type);
}

void ResourceSystem::RestoreAmounts(const std::map<ResourceType, int>& amounts) {
    // Kinds missing from the given map keep their present amount, and a negative amount is stored
    // as 0.
    for (const auto& [type, amount] : amounts) resourceAmounts[type] = std::max(0, amount);
    for (const auto& [type, amount] : resourceAmounts) UpdateResourceDisplay(type);
}

void ResourceSystem::Update() {
    if (!scene().GetInput().GetDeveloperKeyDown(DeveloperKeys::kGrant)) return;
    // One random amount is drawn and given to each kind, apart from those in the exempted list.
    const int amount = scene().GetRandom().Range(200, 1000);
    // Copied first: adjusting may add entries, and the walk must not see its own changes.
    std::vector<ResourceType> types;
    for (const auto& [type, value] : resourceAmounts) types.push_back(type);
    for (ResourceType type : types) AdjustResources(type, amount, &exempted);
}

// The template and the parent come from the group, not from the component's own fields. A row
// without a "Text" label still gets its name and icon, but no amount is ever written to it.
void ResourceSystem::BuildRow(const ResourceUIGroup& group, ResourceType type) {
    if (!group.resourceUIPrefab) {
        Log::Error(Format("No row template on a row group for {0}", isles::EnumName(type)));
        return;
    }
    isles::Transform* parent = group.parent.Get();
    GameObject* row = scene().Instantiate(*group.resourceUIPrefab, parent);
    if (!row) return;  // refused and logged (a row template inside its own parent)
    row->name = Format("{0} UI", isles::EnumName(type));

    TextLabel* label = ChildPart<TextLabel>(*row, "Text");
    if (!label)
        Log::Error(Format("'Text' label not found on prefab {0} for {1}", TemplateName(group),
                          isles::EnumName(type)));

    AssignIcon(group, *row, type);
    if (label) resourceUiDisplayPrices[type].push_back(label);
}

void ResourceSystem::AssignIcon(const ResourceUIGroup& group, GameObject& row, ResourceType type) {
    ResourceUIManager* registry = ResourceUIManager::Instance(scene());
    const std::string sprite = registry ? registry->GetResourceSprite(type) : std::string{};
    if (sprite.empty()) return;  // the row keeps the template's picture
    // Any mode other than FindByName takes the first image found in the row.
    if (group.imageAssignment == ImageAssignmentMode::FindByName)
        AssignByName(group, row, type, sprite);
    else
        AssignFirstInChildren(group, row, type, sprite);
}

void ResourceSystem::AssignByName(const ResourceUIGroup& group, GameObject& row, ResourceType type,
                                  const std::string& sprite) {
    Image* image = ChildPart<Image>(row, "Image");
    if (image)
        image->sprite = sprite;
    else
        Log::Warning(Format("'Image' not found on prefab {0} for {1}", TemplateName(group),
                            isles::EnumName(type)));

    // Looked up apart from the image, so a template without an "Image" child still has its button
    // set to the right resource.
    if (auto* button = row.GetComponent<MenuResource>())
        button->resourceType = type;
    else
        Log::Error(Format("MenuResource not found on prefab {0} for {1}", TemplateName(group),
                          isles::EnumName(type)));
}

void ResourceSystem::AssignFirstInChildren(const ResourceUIGroup& group, GameObject& row,
                                           ResourceType type, const std::string& sprite) {
    if (Image* image = row.GetComponentInChildren<Image>())
        image->sprite = sprite;
    else
        Log::Warning(Format("No Image component found in children of {0} for {1}", TemplateName(group),
                            isles::EnumName(type)));
}

// A kind without an entry reads as 0, and asking does not create one.
int ResourceSystem::GetResourceAmount(ResourceType type) const {
    auto it = resourceAmounts.find(type);
    return it == resourceAmounts.end() ? 0 : it->second;
}

// A kind without an entry cannot be afforded, not even at a price of 0. After Start each kind of
// the enum has one.
bool ResourceSystem::CanAfford(ResourceType resourceType, int amount) const {
    auto it = resourceAmounts.find(resourceType);
    return it != resourceAmounts.end() && it->second >= amount;
}

// The amount is signed, and a cost larger than what is held is not refused: taking 8 from 5 leaves
// 0. Callers that must not undercharge should ask CanAfford first. An exempted kind returns before
// anything is changed or redrawn.
void ResourceSystem::AdjustResources(ResourceType resourceType, int amount,
                                     const std::vector<ResourceType>* exemptedResources) {
    if (exemptedResources && std::find(exemptedResources->begin(), exemptedResources->end(),
                                       resourceType) != exemptedResources->end()) {
        Log::Info(Format("Resource {0} is exempted from adjustment.", isles::EnumName(resourceType)));
        return;
    }
    AddClamped(resourceType, amount);
    UpdateDisplayedPrices(resourceType);
}

// Adds to the amount, as AdjustResources does, but leaves the labels alone; they catch up at the
// next redraw.
void ResourceSystem::UpdateResourceAmount(ResourceType type, int amount) { AddClamped(type, amount); }

// Replaces the amount rather than adding to it, and does not redraw either.
void ResourceSystem::SetResourceAmount(ResourceType type, int amount) {
    resourceAmounts[type] = std::max(amount, 0);
}

// Sums past the largest int stop there rather than wrapping to a negative amount.
void ResourceSystem::AddClamped(ResourceType type, int amount) {
    auto it = resourceAmounts.find(type);
    // Summed in 64 bits because an int sum could overflow before the clamp sees it: 2147483647
    // plus 500 stays 2147483647, and 5 minus 8 becomes 0.
    const int64_t sum = int64_t{it == resourceAmounts.end() ? 0 : it->second} + amount;
    resourceAmounts[type] = static_cast<int>(std::clamp<int64_t>(sum, 0, INT_MAX));
}

void ResourceSystem::UpdateDisplayedPrices(ResourceType recentlyAcquired) {
    // Without this parent an adjustment neither redraws nor moves rows, though Start and
    // RestoreAmounts still write the labels.
    if (!resourceUIParent) return;
    // Redraws all kinds, not just the adjusted one, which also brings in amounts changed earlier
    // without a redraw.
    for (const auto& [type, labels] : resourceUiDisplayPrices) UpdateResourceDisplay(type);
    MoveRowToTop(recentlyAcquired);
}

void ResourceSystem::UpdateResourceDisplay(ResourceType type) {
    auto it = resourceUiDisplayPrices.find(type);
    // A kind that no group shows has no labels and nothing to draw.
    if (it == resourceUiDisplayPrices.end()) return;
    const int amount = GetResourceAmount(type);
    // One text per kind serves all its labels. A label is assigned only when its text differs, so
    // unchanged rows are left untouched.
    const std::string& text =
        shownAmounts_[type].Get([amount] { return FormatResourceAmount(static_cast<float>(amount)); }, amount);
    for (auto& label : it->second)
        if (label && label->text != text) label->text = text;
}

// Only the row in the first group that shows the resource moves, and only from the fourth place
// down: the top three stay put so the list does not jump around while gathering.
void ResourceSystem::MoveRowToTop(ResourceType type) {
    auto it = resourceUiDisplayPrices.find(type);
    if (it == resourceUiDisplayPrices.end() || it->second.empty() || !it->second.front()) return;
    // The label's parent is taken to be the row, so "Text" must sit directly under the template's
    // root for the right object to move.
    isles::Transform* row = it->second.front()->transform().parent();
    // Indices count from 0, so 3 is the fourth place. A row moved from there becomes the first,
    // and the three above it each slip down by one.
    if (row && row->GetSiblingIndex() >= 3) row->SetSiblingIndex(0);
}

std::string ResourceSystem::FormatResourceAmount(float amount) { return AmountFormat::TwoDecimals(amount); }
