#pragma once
// The automatic pricer: prices unlock points that designers left unpriced. It knows the resource
// kinds the player can obtain and queues the ones released recently; a price takes up to three
// kinds, newest first and the rest at random, from a base cost that grows with every point priced.
// Two developer keys release a few kinds by hand. One per scene.
#include <deque>
#include <string>
#include <vector>

#include "platform/core/Component.h"

class UnlockManager;

class ResourcePriceManager : public isles::Behaviour {
    ISLES_COMPONENT(ResourcePriceManager)
public:
    std::vector<std::string> availableResources;  // ResourceType names
    float multiplier = 1.05f;
    int baseCost = 300;

    void Reflect(isles::Archive& ar) override;

    void Update() override;

    // Adds names not yet known without queueing them.
    void Initialize(const std::vector<std::string>& initialResources);
    void SetAvailableResourcesNo();
    // Adds names not yet known and queues them for the next prices.
    void AddNewResources(const std::vector<std::string>& newResources);
    void AddNewResource(const std::string& name);
    // Replaces the point's rows and raises the base cost.
    void AutoSetPrices(UnlockManager* unlockManager);

    // Names released but not yet taken by a price. It outlives the scene on purpose, so a reload
    // still prices what the last run released: it lives in the scene's session, which its host
    // hands on to every scene it loads (two hosts side by side keep two queues).
    static std::deque<std::string>& NewResourcesQueue(isles::SceneContext& scene);
    int SetResource() const { return setResource; }

private:
    int setResource = 1;

    std::vector<std::string> ChooseNames();
    bool IsAvailable(const std::string& name) const;
};
