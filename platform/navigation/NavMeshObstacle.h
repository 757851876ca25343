#pragma once
// A hole in the navmesh while enabled: a cylinder (radius, height) or a box (size, turned with
// the object's yaw) around `center`, scaled by the object's scale. Agents route around it; once it
// is disabled (Behaviour::SetEnabled(false)) or its object deactivated, they walk straight through
// again. Carved with the tile cache's temporary obstacles, widened by the agent radius; moving it
// re-carves.
#include "platform/core/Component.h"
#include "platform/core/Enum.h"
#include "platform/util/Math.h"

namespace isles {

class NavigationWorld;
namespace nav_detail { struct ObstacleState; }

enum class ObstacleShape { Cylinder, Box };

class NavMeshObstacle final : public Behaviour {
    ISLES_COMPONENT(NavMeshObstacle)
public:
    ObstacleShape shape = ObstacleShape::Box;
    Vec3 center{};
    Vec3 size{1, 1, 1};   // box
    float radius = 0.5f;  // cylinder
    float height = 2;     // cylinder

    ~NavMeshObstacle() override;
    void Reflect(Archive& ar) override;
    void OnEnable() override;
    void OnDisable() override;
    // True once the navmesh has been carved for the obstacle's current state.
    bool IsCarved() const;

private:
    friend class NavigationWorld;
    NavigationWorld* world_ = nullptr;
    nav_detail::ObstacleState* state_ = nullptr;
};

}  // namespace isles

ISLES_ENUM_NAMES(isles::ObstacleShape, "Cylinder", "Box")
