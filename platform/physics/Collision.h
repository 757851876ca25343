#pragma once
// What OnCollisionEnter tells a component about the collider its object started touching.
#include "platform/util/Math.h"

namespace isles {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other collider's body, if any
    Vec3 point{};                      // a contact point, world space
    Vec3 normal{};                     // contact normal, pointing from the other collider to us
    Vec3 relativeVelocity{};           // our body's velocity minus the other's at first contact
    Transform* transform() const;
};

}  // namespace isles
