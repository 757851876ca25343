#pragma once
// The shooter on a gun-carrying enemy: when its attack clip fires (the "Shoot" event) it launches
// a bullet from the muzzle with an impulse along the enemy's facing; the bullet is removed three
// seconds later if it hit nothing. Needs an Enemy on its object for the damage.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class Bandit : public isles::Behaviour {
    ISLES_COMPONENT(Bandit)
public:
    static constexpr float kBulletSeconds = 3;

    isles::Ref<isles::Transform> firePoint;
    isles::Ref<isles::GameObject> Bullet;  // a Rigidbody and a Bullet
    float bulletSpeed = 10;                // size of the impulse; the speed is this over the mass

    void Reflect(isles::Archive& ar) override;
    void Operations(isles::OperationTable& ops) override;

    void Shoot();
};
