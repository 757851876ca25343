/*
 * Keeps the obstacle listed with the scene's navigation world while it is enabled; the world does
 * the carving and owns the state behind state_.
 */
#include "platform/navigation/NavMeshObstacle.h"

#include "platform/core/GameObject.h"
#include "platform/core/SceneContext.h"
#include "platform/navigation/NavigationWorld.h"

namespace isles {

NavMeshObstacle::~NavMeshObstacle() {
    // A world destroyed first nulls state_ but not world_, so state_ tells whether the pointer
    // still holds.
    if (state_ && world_) world_->RemoveObstacle(*this);
}

void NavMeshObstacle::Reflect(Archive& ar) {
    Field(ar, "shape", shape);
    Field(ar, "center", center);
    Field(ar, "size", size);
    Field(ar, "radius", radius);
    Field(ar, "height", height);
}

void NavMeshObstacle::OnEnable() {
    world_ = scene().Service<NavigationWorld>();
    if (world_) world_->AddObstacle(*this);
}

void NavMeshObstacle::OnDisable() {
    if (world_) world_->RemoveObstacle(*this);
}

bool NavMeshObstacle::IsCarved() const {
    return world_ && world_->IsCarved(*this);
}

}  // namespace isles
