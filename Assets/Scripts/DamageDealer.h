#pragma once
// A weapon: between StartDealDamage and EndDealDamage it looks every frame for what it touches (a
// sphere for an enemy's fists, else one ray along its negative up axis) and hurts each thing at
// most once per swing. Player tools hurt nodes of their kind and enemies, with level checks;
// enemy weapons hurt the player. Needs a Player or an Enemy on its object or above it.
#include <vector>

#include "DependencyClasses.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/LayerMask.h"

class Enemy;
class Player;

class DamageDealer : public isles::Behaviour {
    ISLES_COMPONENT(DamageDealer)
public:
    static constexpr float kLabelHeight = 3.5f;
    static constexpr float kLabelSeconds = 1.5f;
    static constexpr size_t kListRoom = 16;

    DamageDealerType dealerType = DamageDealerType::Player;
    ToolType tool = ToolType::Axe;
    DestructibleType destructibleType = DestructibleType::Tree;
    isles::LayerMask objectLayer;
    float weaponLength = 0;

    void Reflect(isles::Archive& ar) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    void StartDealDamage();
    void EndDealDamage();
    // The damage of one hit now: the avatar's damage for this tool, or the enemy's weaponDamage.
    float Damage() const;

    bool canDealDamage() const { return canDealDamage_; }
    float weaponDamage() const { return weaponDamage_; }
    const std::vector<isles::Ref<isles::GameObject>>& hasDealtDamage() const { return hasDealtDamage_; }

private:
    isles::Ref<Player> player_;
    isles::Ref<Enemy> enemy_;
    bool canDealDamage_ = false;
    float weaponDamage_ = 0;
    std::vector<isles::Ref<isles::GameObject>> hasDealtDamage_;
    std::vector<isles::Collider*> inReach_;  // the overlap's results, kept so a swing never allocates

    bool HasOwner() const;
    bool UsesFists() const;
    void HitWithFists();
    void HitWithRay();
    void PlayerHit(isles::GameObject& hit);
    void EnemyHit(isles::GameObject& hit);
    // Shows "Level {0} {1} Needed" above the avatar.
    void ShowLevelLabel(int requiredLevel);
    bool Handled(const isles::GameObject& go) const;
};
