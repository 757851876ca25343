/*
 * Turns the collider's fields into a shape description.
 */
#include "platform/physics/SphereCollider.h"

namespace isles {

// The radius goes out without the object's scale.
ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Sphere;
    s.center = center();
    s.radius = radius_;
    return s;
}

}  // namespace isles
