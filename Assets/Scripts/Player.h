#pragma once
// The player's character: walks with the on-screen joystick, keeps health with an immediate and
// a trailing bar, regenerates, respawns, drives the animation value, forwards swing events to the
// tool in hand, holds the upgrades, and runs the bar quick-time event with its Awakening.
// Needs on its object: Awakening, ResourceGathering, Animator; in the scene: GameUI, a joystick.
// A CharacterMover on the object makes the walk slide along solid colliders and stop at edges.
#include <string>

#include "DependencyClasses.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/routines/Routine.h"
#include "platform/util/Math.h"

namespace isles {
class Animator;
class Image;
class OnScreenJoystick;
}  // namespace isles
class Awakening;
class GameUI;
class ResourceGathering;

class Player : public isles::Behaviour {
    ISLES_COMPONENT(Player)
public:
    static constexpr float kBarHideDelay = 30;
    static constexpr float kQteSeconds = 10;
    static inline const isles::Vec3 kRespawnPosition{0, 0, -2};

    std::string player = "Player";  // the animator's float parameter for the animation value
    bool canMove = true;            // not for the scene editor; nothing clears it
    PlayerData playerData;
    isles::Ref<isles::GameObject> floatingTextPrefab;
    float health = 0;
    isles::Ref<isles::GameObject> hpBar;  // carries the OpacityGroup over both bars
    isles::Ref<isles::Image> hpFast;
    isles::Ref<isles::Image> hpSlow;
    float qteProbability = 0.3f;

    void Reflect(isles::Archive& ar) override;
    void Operations(isles::OperationTable& ops) override;
    void Start() override;
    void Update() override;

    void TakeDamage(float damage);
    void ResetPlayerPosition(isles::Vec3 respawnPosition);
    // Animation events of the swing, passed to the weapon of the tool in hand.
    void StartDealDamage();
    void EndDealDamage();
    void UpgradePlayer();
    void UpgradeAxe();
    void UpgradePickaxe();
    void UpgradeSword();
    // The bar quick-time event.
    void TryTriggerQTE();
    void TriggerQTE();
    void CompleteQTE();
    void FailedQTE();
    // A saved game's levels and stats after start-up: the health bars start full at `health`.
    void RestoreStats(const PlayerData& data, float savedHealth);

    // Damage of one hit now (doubled while awakened), read by the weapons.
    float axeDamage() const { return axeDamage_; }
    float pickaxeDamage() const { return pickaxeDamage_; }
    float swordDamage() const { return swordDamage_; }
    float maxHp() const { return maxHp_; }
    float currHP() const { return currHP_; }
    float currHPSlow() const { return currHPSlow_; }
    float lastDamageTime() const { return lastDamageTime_; }
    bool isQTEActive() const { return isQTEActive_; }
    isles::Vec3 movement() const { return movement_; }
    float mag() const { return mag_; }
    bool IsRegenerating() const { return static_cast<bool>(regenRoutine_); }

private:
    isles::Ref<ResourceGathering> resourceGathering_;
    isles::Vec3 movement_{};
    isles::Ref<Awakening> awakening_;
    isles::Ref<isles::Animator> animator_;
    isles::Ref<isles::OnScreenJoystick> joystick_;
    isles::Ref<GameUI> ui_;
    float mag_ = 0;
    float axeDamage_ = 0;
    float pickaxeDamage_ = 0;
    float swordDamage_ = 0;
    float maxHp_ = 0;
    float currHP_ = 0;
    float currHPSlow_ = 0;
    isles::RoutineHandle hideRoutine_;
    float regenDelay_ = 15;
    float regenRate_ = 2;
    isles::RoutineHandle regenRoutine_;
    float lastDamageTime_ = 0;
    bool isQTEActive_ = false;

    void FindParts();
    void RegisterQteButton();
    void Walk();
    void UpdateBars(float dt);
    void UpdateToolDamages();
    void CountDownQTE(float unscaledDt);
    void EndQTE();
    void SetQtePanelShown(bool shown);
    void SetTimeScale(float scale);
    isles::Routine HideHpBarAfterDelay(float delay);
    isles::Routine HealthRegen();
    isles::Routine DeterminePlayerAnimations();
    float AnimationValue() const;
    bool IsGathering() const;
    void ForwardSwing(bool start);
};
