#pragma once
// An unlock point: the pay marker and price rows in front of a bridge, island, forge, hub or
// dungeon. Points form a tree through `parentManager`; a point is offered once its parent is open.
// While the player stands in its zone (see Unlock) it draws its price from the inventory a little
// every frame; once every row is paid it pops its structure in, reports to the quest controller and
// releases a resource kind to the automatic pricer. Finds ResourceSystem and ResourcePriceManager.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "DependencyClasses.h"
#include "platform/core/Component.h"

namespace isles {
class TextLabel;
}
class CircleFillHandler;
class ResourcePriceManager;
class ResourceSystem;

class UnlockManager : public isles::Behaviour {
    ISLES_COMPONENT(UnlockManager)
public:
    std::string unique_ID;  // assigned at creation when the scene leaves it empty
    isles::Ref<UnlockManager> parentManager;  // empty only for a root
    UnlockType unlockType = UnlockType::Bridge;
    EnemyType enemyType = EnemyType::Skeleton;
    std::shared_ptr<ResourcePriceList> resourcePrices = std::make_shared<ResourcePriceList>();
    isles::Ref<isles::Transform> priceContainer;
    isles::Ref<isles::GameObject> resourcePricePrefab;  // needs an image and a text label
    isles::Ref<isles::GameObject> unlockableObj;
    isles::Ref<isles::GameObject> disableObj;  // optional: shown while closed
    isles::Ref<isles::GameObject> unlockPoint;
    isles::Ref<isles::GameObject> _price;
    isles::Ref<CircleFillHandler> fillHandler;
    bool priceSet = false;      // clear: the automatic pricer sets the rows when first offered
    bool itemUnlocked = false;  // set on the roots
    ResourceType newResource = ResourceType::Wood;

    void Reflect(isles::Archive& ar) override;
    void Operations(isles::OperationTable& ops) override;

    void Awake() override;
    void Start() override;
    void Update() override;

    UnlockData* GetUnlockData();
    void SetPrice();
    void SetPaid();
    void UpdatePaid(ResourceType resource, int amount);
    void PayForItem();
    void UnlockItem();
    void ResetPay();
    // unique_ID + "_" + key, for designers' bindings.
    std::string GetSaveKey(const std::string& key) const;
    // Whether unique_ID came with the scene (a runtime ID differs from run to run, so a saved
    // game cannot find the point by it).
    bool HasSceneID() const { return !unique_ID.empty() && !runtimeID_; }
    // A saved point's state, put back before its first frame: open or not, whether its rows are
    // final, and the rows with what each has paid. An open point pops its structure in on its
    // next frame, as after an opening.
    void RestoreProgress(bool unlocked, bool rowsFinal, const ResourcePriceList& rows);

    bool IsPaying() const { return pay; }
    float Delay() const { return delay; }
    bool IsRevealed() const { return itemActive; }

private:
    std::optional<UnlockData> unlockData;
    isles::Ref<ResourceSystem> resource;
    isles::Ref<ResourcePriceManager> resourcePriceManager;
    std::map<ResourceType, isles::Ref<isles::GameObject>> resourcePriceObjects;
    std::map<ResourceType, isles::Ref<isles::TextLabel>> resourceDisplayPrices;
    bool itemActive = false;
    bool pay = false;
    float delay = 0;
    bool Initialized = false;
    bool checkOnEntry = false;  // the player entered: check once whether anything is left to pay
    bool missingPricerReported = false;
    bool runtimeID_ = false;

    void CreateUniqueID();
    void HandleUnlockProgress();
    void InitializeResourceData();
    void CreatePriceRow(ResourceType type);
    void UpdateItemStatus();
    void ShowWhileClosed(bool available);
    void Reveal();
    void PayPrice();
    void Fill();
    void DisplayPrices();
    void CheckIfItemUnlocked();
    int CalculatePayAmount(ResourceType type, int price, int paid) const;
    void AdjustResource(ResourceType resource, int amount);
    void UpdateDisplayedPrices();
    void ReportUnlock();
    void ReportMissingPricer();
    UnlockData& EnsureUnlockData();
    ResourcePrice* FirstRowOf(ResourceType type);
    static std::string FormatNumber(int value);
};
