#pragma once
// The Awakening power-up on the player's character: 60 seconds of double damage and double
// gathered amounts, then a cooldown before the next quick-time event may start. Shows the aura
// while awakened and the countdown on GameUI's awakenTimerText. Runs on game time.
#include "FormattedText.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class GameUI;

class Awakening : public isles::Behaviour {
    ISLES_COMPONENT(Awakening)
public:
    static constexpr float kAwakeningSeconds = 60;

    isles::Ref<isles::GameObject> awakenedAura;
    float awakeningCooldown = 10;

    void Reflect(isles::Archive& ar) override;
    void Start() override;
    void Update() override;

    void Awaken();
    // Ends the power-up (or a failed event) and starts the cooldown.
    void UnAwaken();

    bool canAwaken() const { return canAwaken_; }
    bool awakened() const { return awakened_; }
    float multiplier() const { return multiplier_; }
    float awakeningTimer() const { return awakeningTimer_; }
    float awakeningCooldownTimer() const { return awakeningCooldownTimer_; }

private:
    isles::Ref<GameUI> ui_;
    float awakeningTimer_ = 0;
    float awakeningCooldownTimer_ = 0;
    // Taken at the top of each frame, so they follow a change of `awakened_` one frame late.
    bool canAwaken_ = true;
    bool awakened_ = false;
    float multiplier_ = 1;
    FormattedText<int, int> timerShown_;

    void CountDown(float dt);
    void WriteTimerText();
    void ShowTimerText(bool show);
};
