#include "Enemy.h"

#include <vector>

#include "DamageDealer.h"
#include "FloatingCoin.h"
#include "HealthBar.h"
#include "PlayerManager.h"
#include "ProjectileManager.h"
#include "QuestManager.h"
#include "ResourceSystem.h"
#include "RockBreak.h"
#include "platform/animation/Animator.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/routines/RoutineRunner.h"
#include "platform/ui/Image.h"
#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"
#include "platform/util/Random.h"
#include "platform/util/ScratchList.h"

using namespace isles;

ISLES_REGISTER_COMPONENT(Enemy)

void Enemy::Reflect(Archive& ar) {
    Field(ar, "type", type);
    Field(ar, "attackType", attackType);
    Field(ar, "projectileManager", projectileManager_, kState);
    Field(ar, "resourceSystem", resourceSystem_, kState);
    Field(ar, "player", player_, kState);
    Field(ar, "animator", animator_, kState);
    Field(ar, "agent", agent_, kState);
    Field(ar, "enemy", enemy);
    Field(ar, "health", health, Range{0, 1e9});
    Field(ar, "rewardType", rewardType);
    Field(ar, "requiredLevel", requiredLevel, kLevels);
    Field(ar, "explosion", explosion);
    Field(ar, "hpBar", hpBar);
    Field(ar, "hpFast", hpFast);
    Field(ar, "hpSlow", hpSlow);
    Field(ar, "floating_Resource", floating_Resource);
    Field(ar, "maxHp", maxHp_, kState);
    Field(ar, "currHP", currHP_, kState);
    Field(ar, "currHPSlow", currHPSlow_, kState);
    Field(ar, "rewardAmount", rewardAmount_, kState);
    Field(ar, "weaponDamage", weaponDamage, kDamage);
    Field(ar, "detectionRange", detectionRange);
    Field(ar, "playerSeen", playerSeen_, kState);
    Field(ar, "attacking", attacking_, kState);
    Field(ar, "attackPlayerFromRange", attackPlayerFromRange_, kState);
}

void Enemy::Operations(OperationTable& ops) {
    ops.Add("StartDealDamage", [this] { StartDealDamage(); });
    ops.Add("EndDealDamage", [this] { EndDealDamage(); });
}

// The weapon lookup's kept list gets its first room with the enemy (a spawn), not at its first
// strike.
void Enemy::Awake() {
    isles::ScratchList<DamageDealer*>::Lease weapons(isles::ScratchList<DamageDealer*>::ForThread());
    weapons->reserve(4);
}

void Enemy::Start() {
    FindParts();
    maxHp_ = currHP_ = currHPSlow_ = health;
    rewardAmount_ = scene().GetRandom().Range(kMinReward, kMaxRewardExclusive);
    StartRoutine(*this, DetermineEnemyAnimations());
}

void Enemy::Update() {
    EnemyAttackLogic();
    UpdateBars(scene().GetTime().deltaTime);
}

void Enemy::FindParts() {
    player_ = PlayerManager::PlayerTransform(scene());
    projectileManager_ = GetComponent<ProjectileManager>();
    animator_ = GetComponent<Animator>();
    agent_ = GetComponent<NavMeshAgent>();
    resourceSystem_ = FindObjectOfType<ResourceSystem>(scene());
}

// ---- Behaviour by attack style ----

void Enemy::EnemyAttackLogic() {
    if (!player_) return;  // no player in this scene: nothing to notice
    switch (attackType) {
    case EnemyAttackType::Fists:
    case EnemyAttackType::Melee: ChasePlayer(); break;
    case EnemyAttackType::Ranged: ShootPlayer(); break;
    case EnemyAttackType::FistsAndRanged: AttackPlayer(); break;
    }
}

// Walk up to the player once it is seen; stand and fight within the stopping distance.
void Enemy::ChasePlayer() {
    float d = DistanceToPlayer();
    playerSeen_ = d <= detectionRange;
    if (d <= StoppingDistance()) {
        SetDestination(transform().position());
        FaceTarget(*player_);
        attacking_ = true;
        return;
    }
    SetDestination(playerSeen_ ? player_->position() : transform().position());
    attacking_ = false;
}

// Stand where it is and attack while the player is in range; the destination is left alone.
void Enemy::ShootPlayer() {
    attacking_ = DistanceToPlayer() <= detectionRange;
    if (attacking_) FaceTarget(*player_);
}

// Throw from the outer half of the range, close in over the inner half, fight up close.
void Enemy::AttackPlayer() {
    float d = DistanceToPlayer();
    attacking_ = false;
    attackPlayerFromRange_ = false;
    Vec3 destination = transform().position();
    if (d <= detectionRange) {
        if (d > detectionRange * 0.5f) {
            attackPlayerFromRange_ = true;
        } else if (d > StoppingDistance()) {
            destination = player_->position();
            HideRock();
        } else {
            attacking_ = true;
        }
        FaceTarget(*player_);
    } else {
        HideRock();
    }
    SetDestination(destination);
}

// Turns at once, about the vertical axis only.
void Enemy::FaceTarget(const Transform& target) {
    Vec3 v = (target.position() - transform().position()).Normalized();
    transform().SetRotation(Quat::LookRotation({v.x, 0, v.z}, Vec3::Up()));
}

void Enemy::SetDestination(Vec3 destination) {
    if (agent_) agent_->SetDestinationUnchecked(destination);
}

void Enemy::HideRock() {
    if (projectileManager_) projectileManager_->HideRock();
}

float Enemy::DistanceToPlayer() const { return Distance(player_->position(), transform().position()); }

float Enemy::StoppingDistance() const { return agent_ ? agent_->stoppingDistance : 0; }

float Enemy::AnimationValue() const {
    if (attackPlayerFromRange_) return 3;
    if (attacking_) return 2;
    if (agent_ && agent_->velocity().Length() > kMovingSpeed) return 1;
    return 0;
}

// Sampled ten times a second and written only when it changes, so a selector is not restarted.
Routine Enemy::DetermineEnemyAnimations() {
    float previous = -1;
    while (true) {
        co_await WaitForSeconds(kAnimationInterval);
        float value = AnimationValue();
        if (value == previous) continue;
        if (animator_) animator_->SetFloat(enemy, value);
        previous = value;
    }
}

// ---- Health and bars ----

void Enemy::UpdateBars(float dt) {
    currHPSlow_ = HealthBar::Trail(currHPSlow_, currHP_, dt);
    if (maxHp_ == 0) return;  // a template left at 0 health: nothing sensible to fill
    HealthBar::Fill(hpFast.Get(), hpSlow.Get(), currHP_, currHPSlow_, maxHp_);
}

// A dying enemy takes no further hits: a second blow in the frame of its death would otherwise
// pay its reward and count its kill twice.
void Enemy::TakeDamage(float damage) {
    if (dead_) return;
    currHP_ -= damage;
    if (hpBar) hpBar->SetActive(true);
    HealthBar::Fade(hpBar, 1);
    if (currHP_ <= 0) Die();
    StopRoutine(*this, hideRoutine_);
    hideRoutine_ = StartRoutine(*this, HideHpBarAfterDelay(kBarHideDelay));
}

Routine Enemy::HideHpBarAfterDelay(float delay) {
    co_await WaitForSeconds(delay);
    HealthBar::Fade(hpBar, 0);
}

// ---- Death ----

void Enemy::Die() {
    dead_ = true;
    Vec3 p = transform().position();
    LeaveDeathEffect(p);
    ReportKill();
    ResourceDisplay();
    scene().Destroy(gameObject());
}

// The heights are world heights: a Golem's debris sits at 2.55, any other effect at 0.75.
void Enemy::LeaveDeathEffect(Vec3 p) {
    if (!explosion) {
        Log::Warning(Format("Enemy {0}: no explosion template; it dies without an effect", gameObject().name));
        return;
    }
    bool golem = type == EnemyType::Golem;
    Vec3 at{p.x, golem ? kDebrisHeight : kEffectHeight, p.z};
    GameObject* effect = scene().Instantiate(*explosion, at, Quat{});
    if (!effect) return;
    if (!golem) {
        scene().Destroy(*effect, kEffectSeconds);
        return;
    }
    if (auto* exploder = effect->GetComponent<RockBreak>()) exploder->Explode();
}

// Side quests count the kill; the current main quest's enemy goals count it too, as a grant's
// report reaches both, so a main quest that asks for defeats can be finished.
void Enemy::ReportKill() const {
    QuestManager* quests = QuestManager::Instance(scene());
    if (!quests) return;
    quests->UpdateQuestProgress(ObjectiveType::Defeat, std::nullopt, type, std::nullopt, std::nullopt, 1);
    quests->DefeatEnemy(type, 1);
}

void Enemy::ResourceDisplay() {
    GameObject* token = nullptr;
    if (floating_Resource)
        token = scene().Instantiate(*floating_Resource, transform().position() + Vec3{0, kTokenHeight, 0}, Quat{});
    if (resourceSystem_) resourceSystem_->AdjustResources(rewardType, rewardAmount_);
    else Log::Error(Format("Enemy {0}: no ResourceSystem in the scene; its reward is not paid", gameObject().name));
    if (!token) return;
    if (auto* coin = token->GetComponent<FloatingCoin>()) coin->Initialize(static_cast<float>(rewardAmount_), rewardType);
    scene().Destroy(*token, kTokenSeconds);
}

// ---- Weapon events ----

void Enemy::StartDealDamage() {
    if (DamageDealer* weapon = ActiveWeapon()) weapon->StartDealDamage();
}

void Enemy::EndDealDamage() {
    if (DamageDealer* weapon = ActiveWeapon()) weapon->EndDealDamage();
}

DamageDealer* Enemy::ActiveWeapon() const {
    isles::ScratchList<DamageDealer*>::Lease weapons(isles::ScratchList<DamageDealer*>::ForThread());
    gameObject().GetComponentsInChildren(*weapons);
    for (DamageDealer* w : *weapons)
        if (w->IsActiveAndEnabled()) return w;
    return nullptr;
}
