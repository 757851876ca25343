#pragma once
// Marks its object (and, with includeChildren, the objects below it that have no surface of their
// own) as navmesh geometry: walkable ground (islands, bridges), or, with walkable false, geometry
// that only blocks (walls, rocks that never go away). The geometry is the object's solid colliders;
// the navigation world asks the scene for their triangles when it builds. A surface that appears,
// disappears or moves after the build (a bridge revealed by an unlock) rebuilds the navmesh once it
// has been still for a few frames.
#include "platform/core/Component.h"

namespace isles {

class NavigationWorld;

class NavMeshSurface final : public Component {
    ISLES_COMPONENT(NavMeshSurface)
public:
    bool walkable = true;
    bool includeChildren = true;

    void Reflect(Archive& ar) override {
        Field(ar, "walkable", walkable);
        Field(ar, "includeChildren", includeChildren);
    }
    ~NavMeshSurface() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationWorld;
    NavigationWorld* world_ = nullptr;
    bool registered_ = false;
    uint64_t builtVersion_ = 0;  // transform version when the navmesh was last built
};

}  // namespace isles
