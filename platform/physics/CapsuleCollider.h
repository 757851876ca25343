#pragma once
// A capsule collider: `height` end to end along `direction` (an object axis), `radius` around it.
// A height below twice the radius makes a sphere.
#include "platform/physics/Collider.h"

namespace isles {

class CapsuleCollider final : public Collider {
    ISLES_COMPONENT(CapsuleCollider)
public:
    float radius() const { return radius_; }
    float height() const { return height_; }
    CapsuleDirection direction() const { return direction_; }
    void SetRadius(float r) { radius_ = r; ShapeChanged(); }
    void SetHeight(float h) { height_ = h; ShapeChanged(); }
    void SetDirection(CapsuleDirection d) { direction_ = d; ShapeChanged(); }
    ColliderShape Shape() const override;

protected:
    void ReflectShape(Archive& ar) override {
        Field(ar, "radius", radius_, Range{0, 1e5});
        Field(ar, "height", height_, Range{0, 1e5});
        Field(ar, "direction", direction_);
    }

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    CapsuleDirection direction_ = CapsuleDirection::Y;
};

}  // namespace isles
