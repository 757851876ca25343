/*
 * Picks resource kinds for an unlock point and writes its price rows. Released names enter both
 * availableResources and a queue kept in the session; Update keeps setResource, the number of
 * kinds per price, in step with the known names. AutoSetPrices asks ChooseNames for that many
 * names, turns them into rows of rising cost and then raises baseCost, so the order in which
 * points are priced decides what they cost.
 */
#include "ResourcePriceManager.h"

#include <algorithm>
#include <cmath>

#include "DependencyClasses.h"
#include "DeveloperKeys.h"
#include "UnlockManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/input/Input.h"
#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"
#include "platform/util/Random.h"

ISLES_REGISTER_COMPONENT(ResourcePriceManager)

namespace {

constexpr int kMaxKindsPerPrice = 3;

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

namespace {
// A type of its own to ask the session for, rather than a bare deque of strings.
struct NewResources {
    std::deque<std::string> queue;
};
}  // namespace

std::deque<std::string>& ResourcePriceManager::NewResourcesQueue(isles::SceneContext& scene) {
    return scene.Session().Get<NewResources>().queue;
}

void ResourcePriceManager::Reflect(isles::Archive& ar) {
    using isles::Field;
    Field(ar, "availableResources", availableResources);
    Field(ar, "multiplier", multiplier, isles::Range{0, 100});
    Field(ar, "baseCost", baseCost, kAmounts);
    // The queue is only written out, from a copy. Loading leaves the session's queue as it stands.
    if (!ar.Loading()) {
        const auto& q = NewResourcesQueue(scene());
        std::vector<std::string> queued(q.begin(), q.end());
        Field(ar, "newResourcesQueue", queued, isles::kState);
    }
    Field(ar, "setResource", setResource, isles::kState);
}

void ResourcePriceManager::Update() {
    SetAvailableResourcesNo();
    const isles::Input& input = scene().GetInput();
    if (input.GetDeveloperKeyDown(DeveloperKeys::kReleaseIronGold)) AddNewResources({"Iron", "Gold"});
    if (input.GetDeveloperKeyDown(DeveloperKeys::kReleaseIceCopper)) AddNewResources({"IceCrystals", "CopperOre"});
}

// Each name is tested against the growing list, so a name given twice is added once.
void ResourcePriceManager::Initialize(const std::vector<std::string>& initialResources) {
    for (const std::string& name : initialResources)
        if (!IsAvailable(name)) availableResources.push_back(name);
}

void ResourcePriceManager::SetAvailableResourcesNo() {
    if (availableResources.empty()) {
        isles::Log::Error("No available resources to set prices for!");
        return;
    }
    // Two known names give 2 kinds per price, five give 3. With none known the method has already
    // returned and the former count stays.
    setResource = std::min(static_cast<int>(availableResources.size()), kMaxKindsPerPrice);
}

void ResourcePriceManager::AddNewResources(const std::vector<std::string>& newResources) {
    for (const std::string& name : newResources) AddNewResource(name);
}

void ResourcePriceManager::AddNewResource(const std::string& name) {
    // A known name is not queued again. The known list belongs to this component while the queue
    // outlives the scene, so after a reload the same name can still be queued twice; ChooseNames
    // allows for that.
    if (IsAvailable(name)) return;
    availableResources.push_back(name);
    NewResourcesQueue(scene()).push_back(name);
}

void ResourcePriceManager::AutoSetPrices(UnlockManager* unlockManager) {
    if (!unlockManager || !unlockManager->resourcePrices) {
        isles::Log::Error("UnlockManager or resourcePrices not initialized!");
        return;
    }
    const std::vector<std::string> chosen = ChooseNames();
    ResourcePriceList& rows = *unlockManager->resourcePrices;
    // The old rows go even when no name was chosen.
    rows.clear();
    int i = 0;
    for (const std::string& name : chosen) {
        auto type = isles::EnumFromName<ResourceType>(name);
        if (!type) continue;  // a misspelt name takes a place but makes no row
        // Each further row costs one more factor of the multiplier. From 300 at 1.05 the rows are
        // 300, 315 and 331, the last rounded from 330.75.
        const float factor = static_cast<float>(std::pow(double{multiplier}, double(i)));
        rows.push_back({*type, isles::RoundToInt(factor * static_cast<float>(baseCost)), 0});
        // Counts rows, not names, so a skipped name leaves no gap: the next valid one takes the
        // step it would have had.
        ++i;
    }
    // One step per call, however many rows were made: after 300 the next point starts at 315.
    baseCost = isles::RoundToInt(multiplier * static_cast<float>(baseCost));
}

// Queued names first (a repeat is used up but counted once), then distinct known names at random.
std::vector<std::string> ResourcePriceManager::ChooseNames() {
    std::vector<std::string> chosen;
    auto& queue = NewResourcesQueue(scene());
    // Names beyond the count stay queued for the next price: with four different names and a count
    // of 3, the fourth waits.
    while (static_cast<int>(chosen.size()) < setResource && !queue.empty()) {
        std::string name = queue.front();
        queue.pop_front();
        if (!Contains(chosen, name)) chosen.push_back(std::move(name));
    }
    std::vector<std::string> rest;
    for (const std::string& name : availableResources)
        if (!Contains(chosen, name) && !Contains(rest, name)) rest.push_back(name);
    while (static_cast<int>(chosen.size()) < setResource && !rest.empty()) {
        // The result is used as an index, so this relies on Range leaving out its upper bound. The
        // erase below keeps a name from being drawn twice.
        const int pick = scene().GetRandom().Range(0, static_cast<int>(rest.size()));
        chosen.push_back(rest[pick]);
        rest.erase(rest.begin() + pick);
    }
    return chosen;
}

bool ResourcePriceManager::IsAvailable(const std::string& name) const {
    return Contains(availableResources, name);
}
