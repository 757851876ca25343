/*
 * Runs a timer with two phases: Awaken starts the powered period, Update counts it down and calls
 * UnAwaken at zero, and that starts the cooldown, which Update counts down in turn. The two timers
 * never run down in the same frame. The multiplier and canAwaken are derived from this state for
 * other components to read.
 */
#include "Awakening.h"

#include <cmath>

#include "GameUI.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/ui/TextLabel.h"
#include "platform/util/NumberFormat.h"

using namespace isles;

void Awakening::Reflect(Archive& ar) {
    Field(ar, "ui", ui_, kState);
    Field(ar, "awakeningTimer", awakeningTimer_, kState);
    Field(ar, "awakeningCooldownTimer", awakeningCooldownTimer_, kState);
    Field(ar, "awakenedAura", awakenedAura);
    Field(ar, "canAwaken", canAwaken_, kState);
    Field(ar, "awakened", awakened_, kState);
    Field(ar, "awakeningCooldown", awakeningCooldown);
    Field(ar, "multiplier", multiplier_, kState);
}

void Awakening::Start() {
    ui_ = FindObjectOfType<GameUI>(scene());
    ShowTimerText(false);
}

void Awakening::Update() {
    // The cooldown is not clamped and usually ends slightly below zero, hence <= and not ==.
    canAwaken_ = awakeningCooldownTimer_ <= 0;
    multiplier_ = awakened_ ? 2.0f : 1.0f;
    if (awakenedAura) awakenedAura->SetActive(awakened_);
    CountDown(scene().GetTime().deltaTime);
    WriteTimerText();
}

void Awakening::Awaken() {
    ShowTimerText(true);
    awakeningTimer_ = kAwakeningSeconds;
    awakened_ = true;
}

void Awakening::UnAwaken() {
    ShowTimerText(false);
    awakeningTimer_ = 0;
    awakened_ = false;
    awakeningCooldownTimer_ = awakeningCooldown;
}

void Awakening::CountDown(float dt) {
    if (awakened_) {
        awakeningTimer_ -= dt;
        // UnAwaken sets the timer back to 0, so the text written afterwards never shows a negative
        // time.
        if (awakeningTimer_ <= 0) UnAwaken();
    } else if (awakeningCooldownTimer_ > 0) {
        awakeningCooldownTimer_ -= dt;
    }
}

void Awakening::WriteTimerText() {
    if (!ui_ || !ui_->awakenTimerText) return;
    // Both parts are floored: 59.5 seconds left reads 00:59, and exactly 60 reads 01:00.
    int minutes = FloorToInt(awakeningTimer_ / 60.0f);
    int seconds = FloorToInt(std::fmod(awakeningTimer_, 60.0f));
    timerShown_.Write(*ui_->awakenTimerText, [&] { return Format("{0:00}:{1:00}", minutes, seconds); }, minutes,
                      seconds);
}

void Awakening::ShowTimerText(bool show) {
    if (ui_ && ui_->awakenTimerText) ui_->awakenTimerText->gameObject().SetActive(show);
}

ISLES_REGISTER_COMPONENT(Awakening)
