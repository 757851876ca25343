#pragma once
// An enemy: by its attack style and distance to the player it stands, walks up, fights or
// throws; it feeds one animation value to its Animator, keeps two health bars, and on death leaves
// its effect, reports the kill and pays its reward. Needs an Animator and a NavMeshAgent on its
// object (a ProjectileManager to throw); PlayerManager and ResourceSystem in the scene.
#include <string>

#include "DependencyClasses.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/routines/Routine.h"

namespace isles {
class Animator;
class Image;
class NavMeshAgent;
}  // namespace isles
class DamageDealer;
class ProjectileManager;
class ResourceSystem;

class Enemy : public isles::Behaviour {
    ISLES_COMPONENT(Enemy)
public:
    static constexpr float kBarHideDelay = 5;
    static constexpr float kAnimationInterval = 0.1f;
    static constexpr float kMovingSpeed = 0.05f;
    static constexpr float kDebrisHeight = 2.55f;
    static constexpr float kEffectHeight = 0.75f;
    static constexpr float kEffectSeconds = 1.5f;
    static constexpr float kTokenHeight = 2.5f;
    static constexpr float kTokenSeconds = 1.5f;
    static constexpr int kMinReward = 50;
    static constexpr int kMaxRewardExclusive = 101;

    EnemyType type = EnemyType::Skeleton;
    EnemyAttackType attackType = EnemyAttackType::Fists;
    std::string enemy = "Enemy";  // the animator's float parameter for the animation value
    float health = 0;
    ResourceType rewardType = ResourceType::Wood;
    int requiredLevel = 1;
    isles::Ref<isles::GameObject> explosion;  // death effect; a Golem's carries a RockBreak
    isles::Ref<isles::GameObject> hpBar;      // carries the OpacityGroup over both bars
    isles::Ref<isles::Image> hpFast;
    isles::Ref<isles::Image> hpSlow;
    isles::Ref<isles::GameObject> floating_Resource;  // carries a FloatingCoin
    float weaponDamage = 0;
    float detectionRange = 0;

    void Reflect(isles::Archive& ar) override;
    void Operations(isles::OperationTable& ops) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    void TakeDamage(float damage);
    // Attack clip events, passed to the first active weapon on the enemy or below it.
    void StartDealDamage();
    void EndDealDamage();

    float maxHp() const { return maxHp_; }
    float currHP() const { return currHP_; }
    float currHPSlow() const { return currHPSlow_; }
    int rewardAmount() const { return rewardAmount_; }
    bool playerSeen() const { return playerSeen_; }
    bool attacking() const { return attacking_; }
    bool attackPlayerFromRange() const { return attackPlayerFromRange_; }
    // The animation value: 3 throwing, 2 attacking, 1 moving, 0 idle.
    float AnimationValue() const;

private:
    isles::Ref<ProjectileManager> projectileManager_;
    isles::Ref<ResourceSystem> resourceSystem_;
    isles::Ref<isles::Transform> player_;
    isles::Ref<isles::Animator> animator_;
    isles::Ref<isles::NavMeshAgent> agent_;
    float maxHp_ = 0;
    float currHP_ = 0;
    float currHPSlow_ = 0;
    int rewardAmount_ = 0;
    isles::RoutineHandle hideRoutine_;
    bool playerSeen_ = false;
    bool attacking_ = false;
    bool attackPlayerFromRange_ = false;
    bool dead_ = false;

    void FindParts();
    void EnemyAttackLogic();
    void ChasePlayer();
    void ShootPlayer();
    void AttackPlayer();
    void FaceTarget(const isles::Transform& target);
    void SetDestination(isles::Vec3 destination);
    void HideRock();
    float DistanceToPlayer() const;
    float StoppingDistance() const;
    void UpdateBars(float dt);
    void Die();
    void LeaveDeathEffect(isles::Vec3 at);
    void ReportKill() const;
    void ResourceDisplay();
    DamageDealer* ActiveWeapon() const;
    isles::Routine HideHpBarAfterDelay(float delay);
    isles::Routine DetermineEnemyAnimations();
};
