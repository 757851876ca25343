#pragma once
// A mesh collider: a triangle mesh for static geometry, or its convex hull (`convex`, and always
// when the collider belongs to a Rigidbody). The mesh is a named primitive (`primitive`, see
// MeshData::Primitive) or the `vertices`/`indices` lists of the scene file.
#include <string>

#include "platform/physics/Collider.h"

namespace isles {

class MeshCollider final : public Collider {
    ISLES_COMPONENT(MeshCollider)
public:
    bool convex() const { return convex_; }
    void SetConvex(bool c) { convex_ = c; ShapeChanged(); }
    const MeshData& mesh() const;
    void SetMesh(MeshData mesh);
    void SetPrimitive(std::string name);
    ColliderShape Shape() const override;

protected:
    void ReflectShape(Archive& ar) override;

private:
    void Resolve() const;

    bool convex_ = false;
    std::string primitive_;
    std::vector<Vec3> vertices_;
    std::vector<int> indices_;
    mutable MeshData resolved_;
    mutable bool resolvedValid_ = false;
};

}  // namespace isles
