/*
 * Takes one unlock point from hidden, through paying, to opened. Each frame Update runs
 * HandleUnlockProgress, which looks at the parent's and its own itemUnlocked flag and then waits,
 * offers and charges, or reveals. On the first offered frame the prices are set and then the price
 * rows are built from them, in that order. PayForItem and ResetPay only switch flags that the next
 * Update acts on. When the last row is settled, UnlockItem reports the opening, and the structure
 * itself appears on the following Update through UpdateItemStatus.
 */
#include "UnlockManager.h"

#include <algorithm>

#include "AmountFormat.h"
#include "CircleFillHandler.h"
#include "QuestManager.h"
#include "ResourcePriceManager.h"
#include "ResourceSystem.h"
#include "ResourceUIManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"
#include "platform/util/Random.h"

ISLES_REGISTER_COMPONENT(UnlockManager)

using isles::Field;
using isles::GameObject;
using isles::Log;

namespace {

// Seconds of waiting between PayForItem and the first payment; ResetPay puts the full wait back.
constexpr float kPayWaitSeconds = 1;
constexpr float kRevealSeconds = 0.35f;
constexpr float kShareOfRemainingPerStep = 0.05f;

// The null check lets a scene leave any of these references empty.
void Show(const isles::Ref<GameObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

}  // namespace

void UnlockManager::Reflect(isles::Archive& ar) {
    Field(ar, "unique_ID", unique_ID);
    Field(ar, "parentManager", parentManager);
    Field(ar, "unlockType", unlockType);
    Field(ar, "enemyType", enemyType);
    // The list sits behind a shared pointer, so its contents are reflected through it, and a null
    // list is passed over.
    if (resourcePrices) Field(ar, "resourcePrices", *resourcePrices);
    Field(ar, "unlockData", unlockData, isles::kState);
    Field(ar, "resource", resource, isles::kState);
    Field(ar, "resourcePriceManager", resourcePriceManager, isles::kState);
    Field(ar, "priceContainer", priceContainer);
    Field(ar, "resourcePricePrefab", resourcePricePrefab);
    Field(ar, "unlockableObj", unlockableObj);
    Field(ar, "disableObj", disableObj);
    Field(ar, "unlockPoint", unlockPoint);
    Field(ar, "_price", _price);
    Field(ar, "resourcePriceObjects", resourcePriceObjects, isles::kState);
    Field(ar, "resourceDisplayPrices", resourceDisplayPrices, isles::kState);
    Field(ar, "fillHandler", fillHandler);
    Field(ar, "priceSet", priceSet);
    Field(ar, "itemUnlocked", itemUnlocked);
    Field(ar, "itemActive", itemActive, isles::kState);
    Field(ar, "pay", pay, isles::kState);
    Field(ar, "newResource", newResource);
    Field(ar, "delay", delay, isles::kState);
    Field(ar, "Initialized", Initialized, isles::kState);
    Field(ar, "checkOnEntry", checkOnEntry, isles::kState);
}

void UnlockManager::Operations(isles::OperationTable& ops) {
    ops.Add("PayForItem", [this] { PayForItem(); });
    ops.Add("ResetPay", [this] { ResetPay(); });
    ops.Add("UnlockItem", [this] { UnlockItem(); });
    ops.Add("SetPrice", [this] { SetPrice(); });
    ops.Add("SetPaid", [this] { SetPaid(); });
}

// Setting the visibility here already puts the scene objects in the right state before the first
// Update. It reads only the parent's itemUnlocked field, so the parent's own Awake need not have
// run.
void UnlockManager::Awake() {
    CreateUniqueID();
    UpdateItemStatus();
}

void UnlockManager::Start() {
    resource = isles::FindObjectOfType<ResourceSystem>(scene());
    resourcePriceManager = isles::FindObjectOfType<ResourcePriceManager>(scene());
    // A point that is open from the start may lack a parent. A closed one without a parent is
    // reported because HandleUnlockProgress returns early for it on every frame.
    if (!itemUnlocked && !parentManager)
        Log::Error("Parent Manager for " + gameObject().name + " not Set.");
    // The member starts at 0, so without this line a first visit would pay with no wait.
    delay = kPayWaitSeconds;
}

void UnlockManager::Update() { HandleUnlockProgress(); }

void UnlockManager::CreateUniqueID() {
    if (!unique_ID.empty()) return;
    unique_ID = scene().GetRandom().NewGuid();
    // Makes HasSceneID return false although unique_ID is no longer empty.
    runtimeID_ = true;
    Log::Warning("[UniqueID] Assigned runtime ID to " + gameObject().name + ": " + unique_ID);
}

// ---- The per-frame driver ----

void UnlockManager::HandleUnlockProgress() {
    UnlockManager* parent = parentManager.Get();
    if (!parent && !itemUnlocked) return;  // an orphan never changes
    // The order of the two tests matters: past the guard above, parent can be null only when
    // itemUnlocked is true, and then the right side is not evaluated.
    if (itemUnlocked || !parent->itemUnlocked) {
        UpdateItemStatus();
        return;
    }
    // Pricing waits until the parent is open and must come before InitializeResourceData, which
    // builds one display row per entry of the list.
    if (!priceSet) {
        if (resourcePriceManager)
            resourcePriceManager->AutoSetPrices(this);
        else
            ReportMissingPricer();
        // Set even without a pricer, so the rows given by the scene are then used as they are.
        priceSet = true;
    }
    InitializeResourceData();
    UpdateItemStatus();
    // Runs after UpdateItemStatus has shown the price display, and also while nobody is paying, so
    // settled rows stay hidden.
    DisplayPrices();
    if (!pay) return;
    // A point whose rows were all settled from the start (price 0, or a pricer that knew no
    // valid kind) would never open through a payment step: it opens as the player enters.
    if (checkOnEntry) {
        // Cleared first, so the check runs once per PayForItem. It comes before the countdown,
        // which lets a point with nothing to pay open without the wait.
        checkOnEntry = false;
        CheckIfItemUnlocked();
        if (itemUnlocked) return;
    }
    // Clamping at 0 makes the exact comparison below valid. With frames of 0.25 s the wait of 1
    // goes 0.75, 0.5, 0.25, 0, and the fourth frame pays. The value then stays at 0, so every
    // later frame pays too, until ResetPay.
    delay = std::max(0.0f, delay - scene().GetTime().deltaTime);
    if (delay == 0) {
        PayPrice();
        UpdateDisplayedPrices();
        Fill();
    }
}

// ---- Price rows ----

void UnlockManager::InitializeResourceData() {
    // Builds the rows once; later frames return here.
    if (itemUnlocked || Initialized) return;
    EnsureUnlockData();
    resourcePriceObjects.clear();
    resourceDisplayPrices.clear();
    if (resourcePrices)
        for (const ResourcePrice& row : *resourcePrices) CreatePriceRow(row.resourceType);
    SetPrice();
    SetPaid();
    Initialized = true;
}

// A row without an image or a label stays in the scene unregistered: never shown, hidden or
// written, though its resource is still charged.
void UnlockManager::CreatePriceRow(ResourceType type) {
    const std::string kind(isles::EnumName(type));
    // Without a prefab the row stays null, which leads to the same error below as a missing icon
    // or label.
    GameObject* row = resourcePricePrefab ? scene().Instantiate(*resourcePricePrefab, priceContainer.Get())
                                          : nullptr;
    if (row) row->name = isles::Format("{0} UI", kind);
    // The price display may still be hidden from the waiting state: search hidden parts too.
    auto* icon = row ? row->GetComponentInChildren<isles::Image>(true) : nullptr;
    auto* label = row ? row->GetComponentInChildren<isles::TextLabel>(true) : nullptr;
    if (!icon || !label) {
        Log::Error(isles::Format("Missing Icon or PriceText in prefab for {0}", kind));
        return;
    }
    if (ResourceUIManager* registry = ResourceUIManager::Instance(scene())) {
        std::string sprite = registry->GetResourceSprite(type);
        // An empty sprite name leaves the image that the prefab came with.
        if (!sprite.empty()) icon->sprite = std::move(sprite);
    }
    resourcePriceObjects[type] = row;
    resourceDisplayPrices[type] = label;
}

// Writes the full price into each registered row and hides rows that cost nothing. What is left to
// pay is written by UpdateDisplayedPrices.
void UnlockManager::SetPrice() {
    for (const auto& [type, obj] : resourcePriceObjects) {
        const ResourcePrice* row = FirstRowOf(type);
        if (!row) continue;
        if (row->price <= 0) {
            Show(obj, false);
            continue;
        }
        if (auto& label = resourceDisplayPrices[type]) label->text = FormatNumber(row->price);
        Show(obj, true);
    }
}

void UnlockManager::SetPaid() {
    for (const auto& [type, obj] : resourcePriceObjects) {
        const ResourcePrice* row = FirstRowOf(type);
        if (!row || row->price <= 0) continue;
        if (auto& label = resourceDisplayPrices[type]) label->text = FormatNumber(row->price);
    }
}

void UnlockManager::UpdatePaid(ResourceType type, int amount) {
    // Only the books change here: the inventory is not charged and no check for opening follows. A
    // kind not yet in the list is appended with price 0, so DisplayPrices does not count it as
    // owing.
    if (ResourcePrice* row = FirstRowOf(type))
        row->paid += amount;
    else if (resourcePrices)
        resourcePrices->push_back({type, 0, amount});
    SetPaid();
}

void UnlockManager::DisplayPrices() {
    if (!resourcePrices) return;
    for (const ResourcePrice& row : *resourcePrices) {
        auto it = resourcePriceObjects.find(row.resourceType);
        // Touches visibility only, not the text: with price 100, a row shows at 99 paid and hides
        // at 100.
        if (it != resourcePriceObjects.end()) Show(it->second, row.paid < row.price);
    }
}

void UnlockManager::UpdateDisplayedPrices() {
    if (!resourcePrices) return;
    for (const ResourcePrice& row : *resourcePrices) {
        auto it = resourcePriceObjects.find(row.resourceType);
        if (it == resourcePriceObjects.end()) continue;
        // Price 100 with 30 paid writes 70 into the label.
        const int remaining = row.price - row.paid;
        if (remaining <= 0) {
            Show(it->second, false);
            continue;
        }
        auto label = resourceDisplayPrices.find(row.resourceType);
        if (label != resourceDisplayPrices.end() && label->second)
            label->second->text = FormatNumber(remaining);
        Show(it->second, true);
    }
}

// ---- Visibility ----

void UnlockManager::UpdateItemStatus() {
    // Both flags are read afresh on each call, so a parent's opening is noticed without any
    // message from it.
    UnlockManager* parent = parentManager.Get();
    if (!parent) return;  // roots stay as placed; orphans never change
    if (!parent->itemUnlocked)
        ShowWhileClosed(false);
    else if (!itemUnlocked)
        ShowWhileClosed(true);
    else if (!itemActive)
        Reveal();
}

// Called on every frame while the point is closed, so an active state set elsewhere on these
// objects is overwritten. The structure is hidden in both cases; the flag decides only about the
// marker and the price.
void UnlockManager::ShowWhileClosed(bool available) {
    Show(disableObj, true);
    Show(unlockableObj, false);
    Show(unlockPoint, available);
    Show(_price, available);
}

void UnlockManager::Reveal() {
    Show(disableObj, false);
    Show(unlockPoint, false);
    Show(_price, false);
    if (unlockableObj) {
        unlockableObj->SetActive(true);
        isles::Transform& t = unlockableObj->transform();
        // The tween starts from the current scale, so it must be set to zero first for the
        // structure to grow from nothing. OutBack overshoots the target briefly before settling at
        // 1.
        t.SetLocalScale({0, 0, 0});
        isles::Tweens::Scale(t, 1.0f, kRevealSeconds).SetEase(isles::Ease::OutBack);
    }
    // UpdateItemStatus runs every frame, and without this flag the scale would be reset and the
    // tween restarted each time.
    itemActive = true;
}

// ---- Paying ----

void UnlockManager::PayForItem() {
    pay = true;
    checkOnEntry = true;
}

// Amounts already paid stay in the rows, so a later visit carries on from them after a new full
// wait.
void UnlockManager::ResetPay() {
    pay = false;
    checkOnEntry = false;
    delay = kPayWaitSeconds;
}

// Every unsettled row pays in the same step, so all resources of a price drain side by side.
void UnlockManager::PayPrice() {
    if (!pay || itemUnlocked || delay > 0 || !resourcePrices) return;
    ResourcePriceList& rows = *resourcePrices;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (itemUnlocked) return;
        ResourcePrice& row = rows[i];
        if (row.IsSettled()) continue;
        const int amount = CalculatePayAmount(row.resourceType, row.price, row.paid);
        // Nothing of this kind is held, so the row is skipped while the others go on paying.
        if (amount < 1) continue;
        row.paid += amount;
        AdjustResource(row.resourceType, -amount);
        // Only a row that has just been settled can complete the price, so the whole list is
        // checked only then.
        if (row.IsSettled()) {
            CheckIfItemUnlocked();
            if (itemUnlocked) return;
        }
    }
}

// 5% of what remains, rounded down in single precision, at least 1, never more than remains
// or than the player holds. Below 40 remaining units that is one unit a frame.
int UnlockManager::CalculatePayAmount(ResourceType type, int price, int paid) const {
    const int remaining = price - paid;
    // Without a ResourceSystem nothing counts as held, so no payment is made.
    const int available = resource ? resource->GetResourceAmount(type) : 0;
    const float share = static_cast<float>(remaining) * kShareOfRemainingPerStep;
    // With 250 remaining, 12.5 becomes a step of 12; with 3 remaining, 0.15 rounds down to 0 and
    // is raised to 1, without which the last units would never be paid.
    const int step = std::max(isles::FloorToInt(share), 1);
    // Holding 5 when the step is 12 pays 5. The outer maximum turns a negative remainder or
    // holding into 0, so a payment never runs backwards.
    return std::max(std::min({step, remaining, available}), 0);
}

void UnlockManager::AdjustResource(ResourceType type, int amount) {
    if (resource) resource->AdjustResources(type, amount);
}

void UnlockManager::Fill() {
    if (!fillHandler || !unlockData) return;
    const float total = unlockData->GetTotalPrice();
    // A total of 200 with 50 paid gives 0.25; a total of 0 gives 0 instead of a division by zero.
    fillHandler->fillValue = total > 0 ? unlockData->GetTotalPaid() / total : 0;
}

void UnlockManager::CheckIfItemUnlocked() {
    if (!resourcePrices) return;
    const auto& rows = *resourcePrices;
    // An empty list passes this test and opens the point, while a null list has already returned.
    if (std::all_of(rows.begin(), rows.end(), [](const ResourcePrice& r) { return r.IsSettled(); }))
        UnlockItem();
}

// ---- Opening ----

void UnlockManager::UnlockItem() {
    // Can also be run directly by operation name, without any payment. Both flags change before
    // the report, so code called from it already sees the point as open.
    pay = false;
    itemUnlocked = true;
    ReportUnlock();
    EnsureUnlockData().ResetPaid();
}

// The quest controller hears of the opening first, then the pricer and the side-quest pools get
// the released kinds; without a quest controller in the scene only the pricer hears of it.
void UnlockManager::ReportUnlock() {
    QuestManager* quests = QuestManager::Instance(scene());
    if (quests) quests->UpdateQuestProgress(ObjectiveType::Unlock, std::nullopt, std::nullopt, unlockType,
                                            std::nullopt, 1);
    if (resourcePriceManager)
        resourcePriceManager->AddNewResource(std::string(isles::EnumName(newResource)));
    else
        ReportMissingPricer();
    if (!quests) return;
    quests->AddNewResource(newResource, &quests->exempted);
    quests->AddNewEnemy(enemyType);
    if (unlockType == UnlockType::Bridge || unlockType == UnlockType::smallIsland)
        quests->UnlockStructure(unlockType);
    else
        quests->UnlockSpecialStructure(unlockType);
}

void UnlockManager::ReportMissingPricer() {
    // Pricing and opening can both end up here, and the flag keeps it to one message per point.
    if (missingPricerReported) return;
    missingPricerReported = true;
    Log::Error("No ResourcePriceManager in the scene for " + gameObject().name +
               ": its prices stay as the scene set them and its resource is not released to pricing.");
}

// ---- Helpers ----

UnlockData* UnlockManager::GetUnlockData() { return unlockData ? &*unlockData : nullptr; }

// The wrapper holds the point's own list, so the pricer's rows and the payments are one data.
UnlockData& UnlockManager::EnsureUnlockData() {
    // Also covers a point opened before its rows were built. The list is assigned again on each
    // call, so the wrapper follows if resourcePrices has come to point to another list.
    if (!unlockData) unlockData.emplace();
    unlockData->resourcePrices = resourcePrices;
    return *unlockData;
}

// With two rows of one kind the earlier one is returned. The pointer leads into the list itself,
// so use it before the list is changed.
ResourcePrice* UnlockManager::FirstRowOf(ResourceType type) {
    if (!resourcePrices) return nullptr;
    for (ResourcePrice& row : *resourcePrices)
        if (row.resourceType == type) return &row;
    return nullptr;
}

std::string UnlockManager::GetSaveKey(const std::string& key) const { return unique_ID + "_" + key; }

void UnlockManager::RestoreProgress(bool unlocked, bool rowsFinal, const ResourcePriceList& rows) {
    itemUnlocked = unlocked;
    // When true, this keeps the automatic pricer from being called over the restored rows once the
    // point is offered.
    priceSet = rowsFinal;
    pay = false;
    // The same list object: unlockData and the pricer share it with the point.
    if (!resourcePrices) resourcePrices = std::make_shared<ResourcePriceList>();
    *resourcePrices = rows;
}

std::string UnlockManager::FormatNumber(int value) { return AmountFormat::Integer(value); }
