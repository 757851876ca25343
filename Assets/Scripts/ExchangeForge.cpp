/*
 * Opens and closes a panel by comparing the player's distance with a threshold each frame, and
 * passes two resource kinds to the exchange component under it. Awake does the passing, Start
 * looks up the player and closes the panel, and Update then acts only when the distance and the
 * open flag disagree. The movement itself is left to HubPanel.
 */
#include "ExchangeForge.h"

#include "PlayerManager.h"
#include "ResourceExchangeManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/util/Log.h"

ISLES_REGISTER_COMPONENT(ExchangeForge)

using namespace isles;

void ExchangeForge::Reflect(Archive& ar) {
    Field(ar, "exchangeManager", exchangeManager_, kState);
    Field(ar, "player", player_, kState);
    Field(ar, "uiActive", uiActive_, kState);
    Field(ar, "sourceResourceType", sourceResourceType);
    Field(ar, "targetResourceType", targetResourceType);
    Field(ar, "exchangerUI", exchangerUI);
    Field(ar, "canvas", canvas);
}

// Runs before the panel's own set-up, so the forge's resources always win over the panel's.
void ExchangeForge::Awake() {
    exchangeManager_ = GetComponentInChildren<ResourceExchangeManager>(true);
    if (!exchangeManager_) {
        Log::Error("ExchangeForge '" + gameObject().name + "': no ResourceExchangeManager on it or beneath it");
        return;
    }
    exchangeManager_->sourceResourceType = sourceResourceType;
    exchangeManager_->targetResourceType = targetResourceType;
}

ResourceExchangeManager* ExchangeForge::exchangeManager() const { return exchangeManager_.Get(); }

void ExchangeForge::Start() {
    player_ = PlayerManager::PlayerTransform(scene());
    if (!player_)
        Log::Error("ExchangeForge '" + gameObject().name + "': no player in PlayerManager; the panel stays closed");
    // Runs even without a player, because Update then returns early and would not close the panel.
    HideExchanger();
}

void ExchangeForge::Update() {
    if (!player_) return;
    float distance = Distance(transform().position(), player_->position());
    // The flag limits the calls to the moment of crossing, so the tweens start once and not every
    // frame. At exactly 5 units the panel opens; at 5.1 it closes.
    if (distance <= kOpenDistance && !uiActive_) {
        ShowExchanger();
        uiActive_ = true;
    } else if (distance > kOpenDistance && uiActive_) {
        HideExchanger();
        uiActive_ = false;
    }
}

void ExchangeForge::ShowExchanger() { HubPanel::Open(canvas.Get(), exchangerUI.Get()); }
void ExchangeForge::HideExchanger() { HubPanel::Close(canvas.Get(), exchangerUI.Get()); }
