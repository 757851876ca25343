/*
 * Runs the avatar from one Update: walking, the health bars, the tool damages and, during a
 * quick-time event, its countdown. Start looks up the parts first, because the animation routine
 * and the button listener depend on the references it fills. Slower work runs as routines: the
 * animation value for the whole life of the object, the hiding of the health bar and the
 * regeneration anew after a hit. The event freezes scaled time and hands its outcome to the
 * Awakening.
 */
#include "Player.h"

#include <algorithm>
#include <cmath>

#include "Awakening.h"
#include "BarQTE.h"
#include "CharacterMover.h"
#include "DamageDealer.h"
#include "GameUI.h"
#include "HealthBar.h"
#include "ResourceGathering.h"
#include "platform/animation/Animator.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/routines/RoutineRunner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/OnScreenJoystick.h"
#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"
#include "platform/util/Random.h"
#include "platform/util/PortableMath.h"

using namespace isles;

void Player::Reflect(Archive& ar) {
    Field(ar, "resourceGathering", resourceGathering_, kState);
    Field(ar, "player", player);
    Field(ar, "movement", movement_, kState);
    Field(ar, "awakening", awakening_, kState);
    Field(ar, "ui", ui_, kState);
    Field(ar, "mag", mag_, kState);
    Field(ar, "canMove", canMove, kState);
    Field(ar, "axeDamage", axeDamage_, kState);
    Field(ar, "pickaxeDamage", pickaxeDamage_, kState);
    Field(ar, "swordDamage", swordDamage_, kState);
    Field(ar, "playerData", playerData);
    Field(ar, "floatingTextPrefab", floatingTextPrefab);
    Field(ar, "health", health, Range{0, 1e9});
    Field(ar, "hpBar", hpBar);
    Field(ar, "hpFast", hpFast);
    Field(ar, "hpSlow", hpSlow);
    Field(ar, "maxHp", maxHp_, kState);
    Field(ar, "currHP", currHP_, kState);
    Field(ar, "currHPSlow", currHPSlow_, kState);
    Field(ar, "regenDelay", regenDelay_, kState);
    Field(ar, "regenRate", regenRate_, kState);
    Field(ar, "lastDamageTime", lastDamageTime_, kState);
    Field(ar, "qteProbability", qteProbability, Range{0, 1});
    Field(ar, "isQTEActive", isQTEActive_, kState);
}

void Player::Operations(OperationTable& ops) {
    ops.Add("StartDealDamage", [this] { StartDealDamage(); });
    ops.Add("EndDealDamage", [this] { EndDealDamage(); });
    ops.Add("TryTriggerQTE", [this] { TryTriggerQTE(); });
    ops.Add("UpgradePlayer", [this] { UpgradePlayer(); });
    ops.Add("UpgradeAxe", [this] { UpgradeAxe(); });
    ops.Add("UpgradePickaxe", [this] { UpgradePickaxe(); });
    ops.Add("UpgradeSword", [this] { UpgradeSword(); });
}

void Player::Start() {
    FindParts();
    maxHp_ = currHP_ = currHPSlow_ = health;
    StartRoutine(*this, DeterminePlayerAnimations());
    RegisterQteButton();
}

void Player::Update() {
    const Time& time = scene().GetTime();
    if (canMove) Walk();
    UpdateBars(time.deltaTime);
    UpdateToolDamages();
    // TriggerQTE sets the time scale to 0, so only the unscaled delta still moves the countdown.
    if (isQTEActive_) CountDownQTE(time.unscaledDeltaTime);
}

// ---- Health ----

void Player::TakeDamage(float damage) {
    currHP_ -= damage;
    // A respawn switches the bar object off, so a hit has to switch it on again as well as restore
    // its opacity.
    if (hpBar) hpBar->SetActive(true);
    HealthBar::Fade(hpBar, 1);
    // Health at or below 0 becomes a respawn at once: with 12 left, a hit of 15 gives -3, and the
    // reset then refills it to the maximum.
    if (currHP_ <= 0) ResetPlayerPosition(kRespawnPosition);
    // Restarting the wait measures it from the latest hit: after hits at 0 s and 20 s the bar
    // fades at 50 s, not at 30 s.
    StopRoutine(*this, hideRoutine_);
    hideRoutine_ = StartRoutine(*this, HideHpBarAfterDelay(kBarHideDelay));
    lastDamageTime_ = static_cast<float>(scene().GetTime().time);
    // The earlier regeneration must stop first. Two running together would each add health every
    // frame, and the old one would go on healing through the new delay.
    StopRoutine(*this, regenRoutine_);
    regenRoutine_ = StartRoutine(*this, HealthRegen());
}

void Player::ResetPlayerPosition(Vec3 respawnPosition) {
    currHP_ = currHPSlow_ = maxHp_;
    transform().SetPosition(respawnPosition);
    if (hpBar) hpBar->SetActive(false);
}

Routine Player::HideHpBarAfterDelay(float delay) {
    co_await WaitForSeconds(delay);
    HealthBar::Fade(hpBar, 0);
}

// Waits until regenDelay_ seconds have passed since the last hit, with a small tolerance for
// rounding in the clock, then heals a little each frame. At a rate of 2, going from 90 to 100
// takes 5 s of healing.
Routine Player::HealthRegen() {
    const Time& time = scene().GetTime();
    while (time.time - lastDamageTime_ + kTimeEpsilon < regenDelay_) co_await NextFrame();
    while (currHP_ < maxHp_) {
        currHP_ = std::min(currHP_ + regenRate_ * time.deltaTime, maxHp_);
        co_await NextFrame();
    }
    // IsRegenerating tests this handle, which is set when the hit lands and not when healing
    // begins; emptying it here turns the answer to false.
    regenRoutine_ = {};
}

void Player::UpdateBars(float dt) {
    currHPSlow_ = HealthBar::Trail(currHPSlow_, currHP_, dt);
    if (maxHp_ <= 0) return;  // a scene without health shows no fill rather than NaN
    HealthBar::Fill(hpFast.Get(), hpSlow.Get(), currHP_, currHPSlow_, maxHp_);
}

// ---- Walking and animation ----

void Player::Walk() {
    // A scene without a joystick reads as a stick at rest, so the avatar stands still.
    float h = joystick_ ? joystick_->Horizontal() : 0;
    float v = joystick_ ? joystick_->Vertical() : 0;
    movement_ = Vec3{h, 0, v};
    mag_ = movement_.Length();
    // Written as a negated comparison so that a NaN length also counts as standing still. A zero
    // vector never reaches the normalisation below.
    if (!(mag_ > 0)) {
        movement_ = {};
        return;
    }
    // Only the direction is kept for the step, so any tilt walks at full speed: a stick at (0.3,
    // 0.4) has mag_ 0.5 and moves along (0.6, 0, 0.8).
    movement_ = movement_.Normalized();
    // With x as the first argument, yaw 0 faces +z and a stick pushed fully right gives 90
    // degrees.
    float yaw = Atan2(movement_.x, movement_.z) * kRad2Deg;
    transform().SetRotation(Quat::Euler({0, yaw, 0}));
    const Vec3 step = movement_ * playerData.speed * scene().GetTime().deltaTime;
    // With a mover on the object the step meets the world (solid colliders, island edges).
    if (auto* mover = gameObject().GetComponent<CharacterMover>(); mover && mover->IsActiveAndEnabled())
        mover->Move(step);
    else
        transform().Translate(step);
}

Routine Player::DeterminePlayerAnimations() {
    for (;;) {
        co_await WaitForSeconds(0.1f);
        if (animator_) animator_->SetFloat(player, AnimationValue());
    }
}

// Gathering outranks walking, so a player who moves while gathering still yields 2.
float Player::AnimationValue() const {
    if (IsGathering()) return 2;
    return mag_ > 0 ? 1 : 0;
}

// ---- Tools and upgrades ----

void Player::StartDealDamage() { ForwardSwing(true); }
void Player::EndDealDamage() { ForwardSwing(false); }

// Derived afresh from the unboosted stats on each call, so neither an upgrade nor the end of an
// awakening needs undoing: a sword of 12 hits for 24 while awakened and returns to 12 afterwards.
void Player::UpdateToolDamages() {
    float factor = awakening_ && awakening_->awakened() ? 2.0f : 1.0f;
    axeDamage_ = playerData.axeDamage * factor;
    pickaxeDamage_ = playerData.pickaxeDamage * factor;
    swordDamage_ = playerData.swordDamage * factor;
}

void Player::RestoreStats(const PlayerData& data, float savedHealth) {
    playerData = data;
    health = savedHealth;
    maxHp_ = currHP_ = currHPSlow_ = health;
    // Refreshed at once, so a weapon that reads its damage before the next Update already gets the
    // restored value.
    UpdateToolDamages();
}

void Player::UpgradePlayer() {
    playerData.playerLevel += 1;
    health += 10;
    playerData.speed += 0.25f;
}

// Level and damage are stored separately and raised together; the damage is not computed from the
// level, which is why RestoreStats takes the whole record.
void Player::UpgradeAxe() {
    playerData.axeLevel += 1;
    playerData.axeDamage += 2;
}

void Player::UpgradePickaxe() {
    playerData.pickaxeLevel += 1;
    playerData.pickaxeDamage += 2;
}

void Player::UpgradeSword() {
    playerData.swordLevel += 1;
    playerData.swordDamage += 2;
}

// ---- Bar quick-time event ----

void Player::TryTriggerQTE() {
    // Without the test for a running event, a second trigger would set its countdown back to the
    // full time.
    if (!awakening_ || !awakening_->canAwaken() || awakening_->awakened() || isQTEActive_) return;
    // A probability of 0 means never, even on the rare draw of exactly 0.
    if (qteProbability > 0 && scene().GetRandom().Value() <= qteProbability) TriggerQTE();
}

void Player::TriggerQTE() {
    BarQTE* bar = ui_ ? ui_->QTE.barQTE.Get() : nullptr;
    // This check must come before any change. If time were frozen without a bar, CountDownQTE
    // would return early each frame and never reach the end that restarts time.
    if (!bar) {
        Log::Error("Player: GameUI.QTE.barQTE is not set; the quick-time event cannot start");
        return;
    }
    isQTEActive_ = true;
    SetTimeScale(0);
    bar->qteTimer = kQteSeconds;
    // Two members differ only in case: `BarQTE` is the panel object that is shown and hidden,
    // `barQTE` the component that holds the timer.
    if (ui_->QTE.BarQTE) ui_->QTE.BarQTE->SetActive(true);
    bar->ResetQTE();
    if (ui_->QTE.qteButton) ui_->QTE.qteButton->gameObject().SetActive(true);
}

void Player::CompleteQTE() {
    // Both outcomes close the event first, so time runs again and the active flag is clear before
    // the Awakening is told.
    EndQTE();
    if (awakening_) awakening_->Awaken();
}

void Player::FailedQTE() {
    EndQTE();
    if (awakening_) awakening_->UnAwaken();
}

// Either way out of the event: time runs again, the bar stops and its panel and button hide.
void Player::EndQTE() {
    isQTEActive_ = false;
    SetTimeScale(1);
    if (ui_ && ui_->QTE.barQTE) ui_->QTE.barQTE->NotMoving();
    SetQtePanelShown(false);
    if (ui_ && ui_->QTE.qteButton) ui_->QTE.qteButton->gameObject().SetActive(false);
}

void Player::CountDownQTE(float unscaledDt) {
    BarQTE* bar = ui_ ? ui_->QTE.barQTE.Get() : nullptr;
    if (!bar) return;
    bar->qteTimer -= unscaledDt;
    // The fill is the share of time left: 2.5 s of the 10 s gives 0.25.
    if (bar->timerFill) bar->timerFill->SetFillAmount(bar->qteTimer / kQteSeconds);
    if (bar->qteTimer <= 0) {
        // The last frame usually overshoots, so the timer is set to exactly 0 before the event is
        // closed as failed.
        bar->qteTimer = 0;
        FailedQTE();
    }
}

void Player::SetQtePanelShown(bool shown) {
    if (ui_ && ui_->QTE.BarQTE) ui_->QTE.BarQTE->SetActive(shown);
}

void Player::SetTimeScale(float scale) { scene().GetTime().timeScale = scale; }

// ---- Finding the parts ----

void Player::FindParts() {
    ui_ = FindObjectOfType<GameUI>(scene());
    joystick_ = FindObjectOfType<OnScreenJoystick>(scene());
    animator_ = GetComponent<Animator>();
    awakening_ = GetComponent<Awakening>();
    resourceGathering_ = GetComponent<ResourceGathering>();
    // Of these parts only a missing Awakening is reported here; the others are tested where they
    // are used.
    if (!awakening_) Log::Error(Format("Player on {0}: no Awakening on the object; no quick-time event can start", gameObject().name));
}

// A click counts only during an event; the handle keeps a destroyed avatar from being called.
void Player::RegisterQteButton() {
    if (!ui_ || !ui_->QTE.qteButton) return;
    ui_->QTE.qteButton->AddListener([self = Ref<Player>(this)] {
        if (!self || !self->isQTEActive_) return;
        if (BarQTE* bar = self->ui_ ? self->ui_->QTE.barQTE.Get() : nullptr) bar->CheckSuccess();
    });
}

bool Player::IsGathering() const { return resourceGathering_ && resourceGathering_->gathering(); }

// The target finder shows at most one tool, and hidden tools are skipped, so this reaches the
// weapon in hand; with no tool shown there is nothing to forward to.
void Player::ForwardSwing(bool start) {
    // Searched for at each event rather than stored, because the tool on show can change between
    // swings.
    DamageDealer* weapon = GetComponentInChildren<DamageDealer>();
    if (!weapon) return;
    if (start) weapon->StartDealDamage();
    else weapon->EndDealDamage();
}

ISLES_REGISTER_COMPONENT(Player)
