#pragma once
// One hit of a ray query.
#include "platform/util/Math.h"

namespace isles {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the hit collider belongs to, if any
    Vec3 point{};
    Vec3 normal{};
    float distance = 0;
    // The rigid body's object when the hit collider belongs to one, else the collider's object.
    GameObject* gameObject() const;
    Transform* transform() const;
};

}  // namespace isles
