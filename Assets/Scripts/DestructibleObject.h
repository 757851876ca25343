#pragma once
// A rock or tree the player works: health, a model per stage of wear, a bounce on every hit,
// tokens thrown out per hit that fly to the player and pay there, regrowth after a quiet spell.
// Needs on its object: a trigger collider (contact hits), an Animator with the "SizeUp" state and
// a NavMeshObstacle; in the scene: PlayerManager. Its token template carries an AddResource.
#include <optional>
#include <string>
#include <vector>

#include "DependencyClasses.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/routines/Routine.h"
#include "platform/util/Math.h"

namespace isles {
class Animator;
class Collider;
class NavMeshObstacle;
}  // namespace isles

class DestructibleObject : public isles::Behaviour {
    ISLES_COMPONENT(DestructibleObject)
public:
    static constexpr float kContactDamage = 10;
    static constexpr float kTokenHeight = 1;
    static constexpr float kPopOutRise = 2;
    static constexpr float kFollowSpeedMin = 8;
    static constexpr float kFollowSpeedMax = 11;
    static constexpr float kSpinScale = 10;

    DestructibleType type = DestructibleType::Rock;
    int requiredLevel = 1;
    float regenerationDelay = 0;
    // Entries 0 .. n−2 are the living looks, most worn first; entry n−1 the destroyed look.
    std::vector<isles::Ref<isles::GameObject>> objectStates;
    float maxHealth = 0;
    std::string objectAnimName = "SizeUp";
    std::string axe = "Axe";
    std::string pickaxe = "Pickaxe";
    std::string destructibleLayer = "Destructible";
    std::string defaultLayer = "Default";
    isles::Ref<isles::GameObject> resourcePrefab;
    float popOutDistance = 1;
    float popOutDuration = 0.3f;
    float followSpeed = 5;  // rolled anew every frame a token flies
    float rotationSpeedMin = 50;
    float rotationSpeedMax = 150;
    float closeEnoughDistance = 0.1f;
    int numberOfIcons = 5;

    void Reflect(isles::Archive& ar) override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(isles::Collider& other) override;

    void TakeDamage(float damage);
    void Heal(int amount);
    void SpawnFloatingResource();
    void SpawnSingleResource();

    float currentHealth() const { return currentHealth_; }
    const std::optional<std::string>& requiredTag() const { return requiredTag_; }
    const std::vector<isles::Ref<isles::GameObject>>& activeResources() const { return activeResources_; }
    isles::Vec3 randomRotationSpeed() const { return randomRotationSpeed_; }
    // Index into objectStates of the model shown for the current health.
    int StateIndex() const;

private:
    isles::Ref<isles::Animator> animator_;
    isles::Ref<isles::NavMeshObstacle> obstacle_;
    float currentHealth_ = 0;
    std::optional<std::string> requiredTag_;
    isles::Ref<isles::Transform> player_;
    std::vector<isles::Ref<isles::GameObject>> activeResources_;
    isles::Vec3 randomRotationSpeed_{};
    bool warnedLayer_ = false;

    void UpdateObjectState();
    void PlayBounce();
    void UpdateLayer();
    void MoveTokens(float dt);
    // False when the token has arrived and was paid.
    bool FlyToken(isles::GameObject& token, isles::Vec3 goal, float dt);
    void PayToken(isles::GameObject& token, isles::Vec3 goal);
    isles::Routine StartRegenerationAfterDelay();
};
