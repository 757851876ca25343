#pragma once
// The coin-pile animation of the HUD: the coins under `pileOfCoins` pop up one after another,
// fly to a fixed point of the screen and shrink away while `coinIcon` pulses. Each coin is a
// child of the pile with a UiRect. Played by CountInGameCoins (a UI event).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/util/Math.h"

class CoinEffect : public isles::Behaviour {
    ISLES_COMPONENT(CoinEffect)
public:
    static constexpr isles::Vec2 kFlightEnd{350, 650};
    static constexpr float kCoinStagger = 0.1f;
    static constexpr int kDefaultCoins = 15;

    isles::Ref<isles::GameObject> pileOfCoins;
    isles::Ref<isles::Transform> coinIcon;
    int coinsAmount = 0;  // 0 means 15

    void Reflect(isles::Archive& ar) override;
    void Operations(isles::OperationTable& ops) override;
    void Start() override;

    void CountInGameCoins();
    // Landing callback of each coin; the pile pays nothing by itself.
    void AddInGameMoney() {}

    const std::vector<isles::Vec2>& initialPos() const { return initialPos_; }
    const std::vector<isles::Quat>& initialRotation() const { return initialRotation_; }

private:
    std::vector<isles::Vec2> initialPos_;
    std::vector<isles::Quat> initialRotation_;

    void RecordCoins();
    void AnimateCoin(isles::Transform& coin, float delay);
    void PulseIcon();
};
