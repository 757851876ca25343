#pragma once
// A shooter's bullet: hurts the player it hits and is gone at its first contact of any kind (the
// shooter also removes it three seconds after the shot). Needs a Rigidbody and a solid collider.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace isles {
struct Collision;
}

class Bullet : public isles::Behaviour {
    ISLES_COMPONENT(Bullet)
public:
    float damage = 0;  // set by the shooter

    void Reflect(isles::Archive& ar) override;
    void OnCollisionEnter(isles::Collision& collision) override;

    void HandlePlayerCollision(isles::GameObject& player);
};
