#pragma once
// A thrown rock: it hurts the player it hits, shatters into debris on an island (or the player)
// and is gone five seconds after the throw whatever it hits. Anything else it simply bounces off.
// Needs a Rigidbody and a solid collider on its object; the throw controller sets `damage`.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace isles {
struct Collision;
}

class Projectile : public isles::Behaviour {
    ISLES_COMPONENT(Projectile)
public:
    static constexpr float kLifetime = 5;

    isles::Ref<isles::GameObject> brokenRockPrefab;  // debris, usually with a RockBreak
    float damage = 0;                                // set by the throw controller

    void Reflect(isles::Archive& ar) override;
    void Start() override;
    void OnCollisionEnter(isles::Collision& collision) override;

    void HandlePlayerCollision(isles::GameObject& player);
    // Leaves the debris where the rock is (exploding it when it can) and removes the rock.
    void SpawnBrokenProjectile();
};
