/*
 * AddEnemy assembles a complete enemy from an EnemyBuild, and Make decides for each of its parts
 * whether it becomes a live object or a template. EnemyBuild holds what differs from test to test;
 * weapon damage, reward type and agent radius are the same for all. An enemy can only walk once
 * Ground has been laid and the test has built the navigation, so tests without that step keep
 * their enemies in place.
 */
#pragma once
// Builders for the enemy tests, on top of the combat world: walkable ground, an inventory and
// enemies with an agent, an animator that takes the "Enemy" value, health bars (hidden, alpha 0),
// a death effect and a floating reward token.
#include <string>

#include "CombatRig.h"
#include "Enemy.h"
#include "FloatingCoin.h"
#include "ResourceSystem.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/ui/Image.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/TextLabel.h"

namespace combat_test {

// No state refers to the parameter, so what an enemy writes just stays there and a test can read
// it back with GetFloat.
inline isles::AnimatorController EnemyController() {
    isles::AnimatorController c;
    c.parameters.push_back({"Enemy", isles::AnimParameterType::Float, 0});
    c.states.push_back({"Idle", {1, true, 1, {}, {}}, ""});
    return c;
}

// A 60 × 60 island with its top at y = 0; call Build() on the navigation once everything stands.
inline isles::GameObject& Ground(isles::Scene& scene) {
    isles::GameObject& go = scene.CreateObject("Ground");
    go.tag = "Island";
    // The box is 1 high, so its centre lies half a unit down: -0.5 + 0.5 = 0.
    go.transform().SetPosition({0, -0.5f, 0});
    go.AddComponent<isles::BoxCollider>().SetSize({60, 1, 60});
    go.AddComponent<isles::NavMeshSurface>();
    return go;
}

inline ResourceSystem& Inventory(isles::Scene& scene) {
    return scene.CreateObject("Inventory").AddComponent<ResourceSystem>();
}

// Tests fill this by position as well as by name, so the order of the fields matters and a new one
// belongs at the end.
struct EnemyBuild {
    EnemyType type = EnemyType::Skeleton;
    EnemyAttackType attackType = EnemyAttackType::Fists;
    float health = 50;
    float detectionRange = 10;
    float stoppingDistance = 2;
    bool asTemplate = false;
};

inline isles::GameObject& Make(isles::Scene& scene, bool asTemplate, std::string name, isles::Transform* parent = nullptr) {
    return asTemplate ? scene.CreateTemplate(std::move(name), parent) : scene.CreateObject(std::move(name), parent);
}

inline Enemy& AddEnemy(isles::Scene& scene, isles::Vec3 at, const EnemyBuild& b = {}) {
    isles::GameObject& go = Make(scene, b.asTemplate, std::string(isles::EnumName(b.type)));
    go.layer = kEnemyLayer;
    go.transform().SetPosition(at);
    auto& agent = go.AddComponent<isles::NavMeshAgent>();
    agent.stoppingDistance = b.stoppingDistance;
    agent.radius = 0.4f;
    go.AddComponent<isles::Animator>().SetController(EnemyController());
    auto& enemy = go.AddComponent<Enemy>();
    enemy.type = b.type;
    enemy.attackType = b.attackType;
    enemy.health = b.health;
    enemy.detectionRange = b.detectionRange;
    enemy.weaponDamage = 5;
    enemy.rewardType = ResourceType::Stone;

    // Bar parts follow the enemy's own choice, so a template's pointers stay within its own tree.
    isles::GameObject& bar = Make(scene, b.asTemplate, "HpBar", &go.transform());
    bar.AddComponent<isles::OpacityGroup>().alpha = 0;
    enemy.hpFast = &Make(scene, b.asTemplate, "HpFast", &bar.transform()).AddComponent<isles::Image>();
    enemy.hpSlow = &Make(scene, b.asTemplate, "HpSlow", &bar.transform()).AddComponent<isles::Image>();
    enemy.hpBar = &bar;
    bar.SetActive(false);

    enemy.explosion = &scene.CreateTemplate("Effect");
    isles::GameObject& token = scene.CreateTemplate("RewardToken");
    // The right side of an assignment is evaluated first, so the label exists before the
    // FloatingCoin that points to it.
    token.AddComponent<FloatingCoin>().floatingText = &token.AddComponent<isles::TextLabel>();
    enemy.floating_Resource = &token;
    return enemy;
}

}  // namespace combat_test
