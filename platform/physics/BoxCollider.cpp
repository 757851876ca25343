/*
 * Hands the physics world the box's unscaled size and centre as a ColliderShape.
 */
#include "platform/physics/BoxCollider.h"

namespace isles {

ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Box;
    s.center = center();
    s.size = size_;
    return s;
}

}  // namespace isles
