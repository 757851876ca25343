/*
 * Keeps the surface registered with the scene's navigation world while enabled.
 */
#include "platform/navigation/NavMeshSurface.h"

#include "platform/core/SceneContext.h"
#include "platform/navigation/NavigationWorld.h"

namespace isles {

NavMeshSurface::~NavMeshSurface() {
    // A world destroyed first clears registered_ but leaves world_ dangling.
    if (registered_ && world_) world_->RemoveSurface(*this);
}

void NavMeshSurface::OnEnable() {
    world_ = scene().Service<NavigationWorld>();
    if (world_) world_->AddSurface(*this);
}

void NavMeshSurface::OnDisable() {
    if (world_) world_->RemoveSurface(*this);
}

}  // namespace isles
