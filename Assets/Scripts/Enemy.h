#pragma once
// An enemy character: health with two bars above its head, a reward resource paid on death, and
// the sword level the player needs to hurt it. Spawn points set `rewardType` and `requiredLevel`
// before its first frame. Needs on its object: an Animator and a NavMeshAgent; in the scene:
// PlayerManager and ResourceSystem.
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
class ProjectileManager;
class ResourceSystem;

class Enemy : public isles::Behaviour {
    ISLES_COMPONENT(Enemy)
public:
    EnemyType type = EnemyType::Skeleton;
    EnemyAttackType attackType = EnemyAttackType::Fists;
    std::string enemy = "Enemy";  // the animator's float parameter for the animation value
    float health = 0;
    ResourceType rewardType = ResourceType::Wood;
    int requiredLevel = 1;
    isles::Ref<isles::GameObject> explosion;
    isles::Ref<isles::GameObject> hpBar;  // carries the OpacityGroup over both bars
    isles::Ref<isles::Image> hpFast;
    isles::Ref<isles::Image> hpSlow;
    isles::Ref<isles::GameObject> floating_Resource;
    float weaponDamage = 0;
    float detectionRange = 0;

    void Reflect(isles::Archive& ar) override;
    void Start() override;

    void TakeDamage(float damage);

    float maxHp() const { return maxHp_; }
    float currHP() const { return currHP_; }
    float currHPSlow() const { return currHPSlow_; }
    int rewardAmount() const { return rewardAmount_; }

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
};
