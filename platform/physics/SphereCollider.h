#pragma once
// A sphere collider of `radius` around `center`; the largest axis of the object's scale scales it.
#include "platform/physics/Collider.h"

namespace isles {

class SphereCollider final : public Collider {
    ISLES_COMPONENT(SphereCollider)
public:
    float radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; ShapeChanged(); }
    ColliderShape Shape() const override;

protected:
    void ReflectShape(Archive& ar) override { Field(ar, "radius", radius_, Range{0, 1e5}); }

private:
    float radius_ = 0.5f;
};

}  // namespace isles
