/*
 * Hands the physics world the capsule's unscaled radius, end-to-end height and axis as a
 * ColliderShape.
 */
#include "platform/physics/CapsuleCollider.h"

namespace isles {

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Capsule;
    s.center = center();
    s.radius = radius_;
    s.height = height_;
    s.direction = direction_;
    return s;
}

}  // namespace isles
