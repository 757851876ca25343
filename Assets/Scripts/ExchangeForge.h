#pragma once
// An exchange forge: pops its panel up while the player is within 5 units and tells the panel
// (a ResourceExchangeManager on this object or beneath it) which resources it exchanges, before
// the panel sets itself up. Needs in the scene: PlayerManager.
#include "DependencyClasses.h"
#include "HubPanel.h"
#include "platform/core/Component.h"

namespace isles {
class OpacityGroup;
}
class ResourceExchangeManager;

class ExchangeForge : public isles::Behaviour {
    ISLES_COMPONENT(ExchangeForge)
public:
    static constexpr float kOpenDistance = 5;
    static constexpr float kOpenScale = HubPanel::kOpenScale;

    ResourceType sourceResourceType = ResourceType::Wood;
    ResourceType targetResourceType = ResourceType::Planks;
    isles::Ref<isles::GameObject> exchangerUI;
    isles::Ref<isles::OpacityGroup> canvas;

    void Reflect(isles::Archive& ar) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    bool uiActive() const { return uiActive_; }
    ResourceExchangeManager* exchangeManager() const;

private:
    isles::Ref<ResourceExchangeManager> exchangeManager_;
    isles::Ref<isles::Transform> player_;
    bool uiActive_ = false;

    void ShowExchanger();
    void HideExchanger();
};
