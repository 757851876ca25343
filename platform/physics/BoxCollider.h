#pragma once
// A box collider: `size` along the object's axes, around `center`, scaled by the object's scale.
#include "platform/physics/Collider.h"

namespace isles {

class BoxCollider final : public Collider {
    ISLES_COMPONENT(BoxCollider)
public:
    Vec3 size() const { return size_; }
    void SetSize(Vec3 s) { size_ = s; ShapeChanged(); }
    ColliderShape Shape() const override;

protected:
    void ReflectShape(Archive& ar) override { Field(ar, "size", size_); }

private:
    Vec3 size_{1, 1, 1};
};

}  // namespace isles
