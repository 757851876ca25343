/*
 * Plays a coin animation: the pile is switched on and each child coin pops up, flies to a fixed
 * end point while turning upright, then shrinks away, with starts staggered by index. Start
 * records the coins' placements in arrays sized by coinsAmount. The end of each coin's turn calls
 * AddInGameMoney, so that call is made per coin.
 */
#include "CoinEffect.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiRect.h"
#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"

using namespace isles;

void CoinEffect::Reflect(Archive& ar) {
    Field(ar, "pileOfCoins", pileOfCoins);
    Field(ar, "coinIcon", coinIcon);
    Field(ar, "initialPos", initialPos_, kState);
    Field(ar, "initialRotation", initialRotation_, kState);
    Field(ar, "coinsAmount", coinsAmount, Range{0, 1000});
}

void CoinEffect::Operations(OperationTable& ops) {
    ops.Add("CountInGameCoins", [this] { CountInGameCoins(); });
}

void CoinEffect::Start() {
    // A count of 0 is taken as unset. The default must be in place before RecordCoins, which sizes
    // its arrays from it.
    if (coinsAmount == 0) coinsAmount = kDefaultCoins;
    RecordCoins();
}

void CoinEffect::CountInGameCoins() {
    if (!pileOfCoins) {
        Log::Error(Format("CoinEffect on {0}: pileOfCoins is not set", gameObject().name));
        return;
    }
    pileOfCoins->SetActive(true);
    const auto& coins = pileOfCoins->transform().children();
    for (size_t i = 0; i < coins.size(); ++i) {
        AnimateCoin(*coins[i], kCoinStagger * static_cast<float>(i));
        PulseIcon();
    }
}

// The arrays hold `coinsAmount` coins; a pile with more is a scene error, and the extra coins
// are simply not recorded (they still animate).
void CoinEffect::RecordCoins() {
    // A negative count cast straight to size_t would become a huge size, so it is raised to 0
    // first.
    initialPos_.assign(static_cast<size_t>(std::max(coinsAmount, 0)), Vec2{});
    initialRotation_.assign(initialPos_.size(), Quat{});
    if (!pileOfCoins) return;
    const auto& coins = pileOfCoins->transform().children();
    if (coins.size() > initialPos_.size())
        Log::Warning(Format("CoinEffect on {0}: the pile has {1} coins but coinsAmount is {2}",
                            gameObject().name, coins.size(), coinsAmount));
    for (size_t i = 0; i < coins.size() && i < initialPos_.size(); ++i) {
        // A coin without a UiRect keeps the zero position, but its rotation is still recorded.
        if (auto* rect = coins[i]->GetComponent<UiRect>()) initialPos_[i] = rect->anchoredPosition;
        initialRotation_[i] = coins[i]->rotation();
    }
}

void CoinEffect::AnimateCoin(Transform& coin, float d) {
    // Measured from d, the coin grows from 0 to 0.3 s, flies from 0.5 to 1.3, turns from 0.5 to
    // 1.0 and shrinks from 1.5 to 1.8, so it has landed before it vanishes.
    Tweens::Scale(coin, 1, 0.3f).SetDelay(d).SetEase(Ease::OutBack);
    if (auto* rect = coin.GetComponent<UiRect>())
        Tweens::AnchorMove(*rect, kFlightEnd, 0.8f).SetDelay(d + 0.5f).SetEase(Ease::InBack);
    // The callback captures this, so the tween is linked to this component.
    Tweens::Rotate(coin, Quat{}, 0.5f)
        .SetDelay(d + 0.5f)
        .SetEase(Ease::Flash)
        .SetLink(*this)
        .OnComplete([this] { AddInGameMoney(); });
    Tweens::Scale(coin, 0, 0.3f).SetDelay(d + 1.5f).SetEase(Ease::OutBack);
}

void CoinEffect::PulseIcon() {
    if (!coinIcon) return;
    // The delay is the same for every coin: pulsing begins at 1.2 s, just before the first coin
    // lands at 1.3 s.
    Tweens::Scale(*coinIcon, 1.1f, 0.1f).SetDelay(1.2f).SetLoops(10, true).SetEase(Ease::InOutSine);
}

ISLES_REGISTER_COMPONENT(CoinEffect)
