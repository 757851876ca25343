/*
 * Runs a payout as a set of delayed tweens per diamond and pays the reward in equal shares.
 * CountInGameDimonds shows the pile and starts the tweens; the end of each diamond's rotation
 * calls AddInGameDimonds, which pays one share and then calls ResetDimonds. The landings still due
 * are counted up at the start of a payout and down at each landing, which is how DiamondsInFlight
 * knows what is unpaid. The reward is read again at every landing, so it must be set before the
 * payout and stay unchanged until the last one.
 */
#include "RewardManager.h"

#include "DiamondManager.h"
#include "GameUI.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"

using isles::Archive;
using isles::Field;
using isles::Range;
using isles::kState;

namespace {
// Times are in seconds and count from the start of the payout. The diamond at index 3 has a delay
// of 0.3: it pops up from 0.3 to 0.6, sets off at 0.8, is straight and pays at 1.3, and shrinks
// away from 1.8 to 2.1.
constexpr float kStagger = 0.1f;
constexpr float kPopDuration = 0.3f;
constexpr float kFlyDelay = 0.5f;
constexpr float kFarDistance = 50;
constexpr float kFarFlight = 0.5f;
constexpr float kNearFlight = 0.2f;
constexpr float kStraightenDuration = 0.5f;
constexpr float kPopOutDelay = 1.5f;
constexpr float kPulseDelay = 1.2f;
constexpr float kPulseScale = 1.1f;
constexpr float kPulseDuration = 0.1f;
constexpr int kPulseLoops = 10;
}  // namespace

void RewardManager::Reflect(Archive& ar) {
    Field(ar, "pileOfDiamonds", pileOfDiamonds);
    Field(ar, "diamondIcon", diamondIcon, kState);
    Field(ar, "initialPos", initialPos, kState);
    Field(ar, "initialRotation", initialRotation, kState);
    Field(ar, "diamondsAmount", diamondsAmount, Range{0, 1000});
    Field(ar, "endValue", endValue);
    Field(ar, "reward", reward);
    Field(ar, "ui", ui, kState);
    Field(ar, "diamondManager", diamondManager, kState);
}

void RewardManager::Awake() {
    // The pile's starting poses are taken at the first Start; their room is made as it wakes.
    if (!pileOfDiamonds) return;
    // Only capacity is reserved; both lists stay empty until SetUp fills them.
    const auto n = static_cast<size_t>(pileOfDiamonds->transform().childCount());
    initialPos.reserve(n);
    initialRotation.reserve(n);
}

void RewardManager::Start() { SetUp(); }

// Runs once, because a second pass could record diamonds that a payout has already moved as their
// starting poses. The flag is set before the work, so a missing pile is reported a single time.
void RewardManager::SetUp() {
    if (setUp_) return;
    setUp_ = true;
    ui = isles::FindObjectOfType<GameUI>(scene());
    diamondManager = isles::FindObjectOfType<DiamondManager>(scene());
    if (ui && ui->diamondIcon) diamondIcon = &ui->diamondIcon->transform();
    if (!pileOfDiamonds) {
        isles::Log::Error(isles::Format("RewardManager on {0}: pileOfDiamonds is not set.", gameObject().name));
        return;
    }
    pileOfDiamonds->SetActive(false);
    isles::Transform& pile = pileOfDiamonds->transform();
    if (diamondsAmount != pile.childCount())
        isles::Log::Error(isles::Format("RewardManager on {0}: diamondsAmount is {1} but the pile holds {2} diamonds.",
                                        gameObject().name, diamondsAmount, pile.childCount()));
    // Every child gets a slot, even one without a UiRect, so that index i in both lists means
    // child i of the pile. The order of the children must therefore not change after this.
    initialPos.assign(static_cast<size_t>(pile.childCount()), isles::Vec2{0, 0});
    initialRotation.assign(static_cast<size_t>(pile.childCount()), isles::Quat{});
    for (int i = 0; i < pile.childCount(); ++i) {
        isles::Transform& diamond = *pile.GetChild(i);
        if (auto* rect = diamond.gameObject().GetComponent<isles::UiRect>()) initialPos[i] = rect->anchoredPosition;
        initialRotation[i] = diamond.localRotation();
    }
}

void RewardManager::CountInGameDimonds() {
    SetUp();
    if (!pileOfDiamonds) return;
    pileOfDiamonds->SetActive(true);
    isles::Transform& pile = pileOfDiamonds->transform();
    for (int i = 0; i < pile.childCount(); ++i) AnimateDiamond(*pile.GetChild(i), kStagger * static_cast<float>(i));
    // Added rather than assigned, so a payout started while another is flying keeps the earlier
    // landings in the count.
    landingsDue_ += pile.childCount();
}

// With a reward of 50, a diamondsAmount of 10 and 4 landings due, this gives 50 * 4 / 10 = 20. The
// share count is chosen as in AddInGameDimonds, so the two must change together; a count of 0
// gives 0 instead of a division by zero.
float RewardManager::DiamondsInFlight() const {
    int share = diamondsAmount > 0 ? diamondsAmount : static_cast<int>(initialPos.size());
    return share > 0 ? reward * static_cast<float>(landingsDue_) / static_cast<float>(share) : 0.0f;
}

void RewardManager::AnimateDiamond(isles::Transform& diamond, float d) {
    using isles::Ease;
    namespace tw = isles::Tweens;
    tw::Scale(diamond, 1, kPopDuration).SetDelay(d).SetEase(Ease::OutBack);
    if (auto* rect = diamond.gameObject().GetComponent<isles::UiRect>()) {
        // A diamond 120 units away takes 0.5 s and one exactly 50 away takes 0.2 s, since the
        // comparison is strict.
        float flight = (rect->anchoredPosition - endValue).Length() > kFarDistance ? kFarFlight : kNearFlight;
        tw::AnchorMove(*rect, endValue, flight).SetDelay(d + kFlyDelay).SetEase(Ease::InBack);
    }
    // Payment hangs on the rotation because every diamond has one, while the move needs a UiRect.
    // The rotation lasts as long as a far flight, so a far diamond pays on arrival and a near one
    // 0.3 s after it.
    tw::LocalRotate(diamond, isles::Quat{}, kStraightenDuration)
        .SetDelay(d + kFlyDelay)
        .SetEase(Ease::Flash)
        .SetLink(*this)
        .OnComplete([this] { AddInGameDimonds(); });
    tw::Scale(diamond, 0, kPopDuration).SetDelay(d + kPopOutDelay).SetEase(Ease::OutBack);
    // One pulse per diamond, as the payout always did: they run together on the same icon.
    if (diamondIcon)
        tw::Scale(*diamondIcon, kPulseScale, kPulseDuration)
            .SetDelay(kPulseDelay)
            .SetLoops(kPulseLoops, true)
            .SetEase(Ease::InOutSine);
}

void RewardManager::AddInGameDimonds() {
    // Each landing pays its share; a pile whose count was set wrong pays by its real size.
    int share = diamondsAmount > 0 ? diamondsAmount : static_cast<int>(initialPos.size());
    // This method is public, so the test keeps a call without a payout from driving the count
    // below 0.
    if (landingsDue_ > 0) --landingsDue_;
    if (diamondManager && share > 0) {
        // A reward of 50 over 10 diamonds adds 5 per landing. The running total grows only when
        // there is a DiamondManager to receive the share.
        diamondManager->AdjustDiamonds(reward / static_cast<float>(share));
        paid_ += reward / static_cast<float>(share);
    }
    ResetDimonds();
}

void RewardManager::ResetDimonds() {
    if (pileOfDiamonds) {
        isles::Transform& pile = pileOfDiamonds->transform();
        // The second bound skips children added after SetUp, which have no recorded pose.
        for (int i = 0; i < pile.childCount() && i < static_cast<int>(initialPos.size()); ++i) {
            isles::Transform& diamond = *pile.GetChild(i);
            if (auto* rect = diamond.gameObject().GetComponent<isles::UiRect>()) rect->anchoredPosition = initialPos[i];
            diamond.SetLocalRotation(initialRotation[i]);
        }
        pileOfDiamonds->SetActive(false);
    }
    // Undoes whatever scale the pulse left; it takes 1 as the icon's resting scale.
    if (diamondIcon) diamondIcon->SetLocalScale(isles::Vec3{1, 1, 1});
}

ISLES_REGISTER_COMPONENT(RewardManager)
