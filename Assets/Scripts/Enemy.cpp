#include "Enemy.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Image.h"

using isles::Field;

ISLES_REGISTER_COMPONENT(Enemy)

void Enemy::Reflect(isles::Archive& ar) {
    Field(ar, "type", type);
    Field(ar, "attackType", attackType);
    Field(ar, "enemy", enemy);
    Field(ar, "health", health);
    Field(ar, "rewardType", rewardType);
    Field(ar, "requiredLevel", requiredLevel);
    Field(ar, "explosion", explosion);
    Field(ar, "hpBar", hpBar);
    Field(ar, "hpFast", hpFast);
    Field(ar, "hpSlow", hpSlow);
    Field(ar, "floating_Resource", floating_Resource);
    Field(ar, "maxHp", maxHp_, isles::kState);
    Field(ar, "currHP", currHP_, isles::kState);
    Field(ar, "currHPSlow", currHPSlow_, isles::kState);
    Field(ar, "rewardAmount", rewardAmount_, isles::kState);
    Field(ar, "weaponDamage", weaponDamage);
    Field(ar, "detectionRange", detectionRange);
    Field(ar, "playerSeen", playerSeen_, isles::kState);
    Field(ar, "attacking", attacking_, isles::kState);
    Field(ar, "attackPlayerFromRange", attackPlayerFromRange_, isles::kState);
}

void Enemy::Start() {
    maxHp_ = currHP_ = currHPSlow_ = health;
}

void Enemy::TakeDamage(float damage) {
    currHP_ -= damage;
}
