#pragma once
// The diamond payout: the pile under `pileOfDiamonds` pops up, each diamond flies to `endValue`
// and pays reward / diamondsAmount as it lands, while the HUD's diamond icon pulses. Sits on the
// main quest panel and on every side quest panel; needs GameUI and DiamondManager in the scene,
// and a UiRect on every diamond.
#include <vector>

#include "platform/core/Component.h"
#include "platform/util/Math.h"

class GameUI;
class DiamondManager;

class RewardManager : public isles::Behaviour {
    ISLES_COMPONENT(RewardManager)
public:
    isles::Ref<isles::GameObject> pileOfDiamonds;
    int diamondsAmount = 0;           // the number of diamonds in the pile
    isles::Vec2 endValue{0, 0};        // anchored position the diamonds fly to
    float reward = 0;                  // diamonds paid by one whole payout; set by the caller

    void Reflect(isles::Archive& ar) override;

    void Awake() override;
    void Start() override;

    void CountInGameDimonds();
    void ResetDimonds();
    void AddInGameDimonds();
    // Diamonds of payouts still flying, which the landings will add to the balance, and the
    // diamonds the landings have added so far.
    float DiamondsInFlight() const;
    float DiamondsPaid() const { return paid_; }

private:
    isles::Ref<isles::Transform> diamondIcon;
    std::vector<isles::Vec2> initialPos;
    std::vector<isles::Quat> initialRotation;
    isles::Ref<GameUI> ui;
    isles::Ref<DiamondManager> diamondManager;
    bool setUp_ = false;
    int landingsDue_ = 0;
    float paid_ = 0;

    // Done before the first frame, or by the first payout if that comes earlier (a main quest
    // already complete when the quest controller starts).
    void SetUp();
    void AnimateDiamond(isles::Transform& diamond, float delay);
};
