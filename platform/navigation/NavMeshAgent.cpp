#include "platform/navigation/NavMeshAgent.h"

#include "platform/core/GameObject.h"
#include "platform/core/SceneContext.h"
#include "platform/navigation/NavigationWorld.h"

namespace isles {

NavMeshAgent::~NavMeshAgent() {
    if (state_ && world_) world_->RemoveAgent(*this);
}

void NavMeshAgent::Reflect(Archive& ar) {
    Field(ar, "speed", speed, Range{0, 1000});
    Field(ar, "angularSpeed", angularSpeed);
    Field(ar, "acceleration", acceleration);
    Field(ar, "stoppingDistance", stoppingDistance);
    Field(ar, "radius", radius, Range{0, 100});
    Field(ar, "height", height, Range{0, 100});
}

void NavMeshAgent::OnEnable() {
    world_ = scene().Service<NavigationWorld>();
    if (world_) world_->AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    if (world_) world_->RemoveAgent(*this);
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    destination_ = target;
    hasDestination_ = true;
    Vec3 unused;
    return world_ && world_->SamplePosition(target, 4, unused);
}

void NavMeshAgent::ResetPath() { hasDestination_ = false; }

void NavMeshAgent::Warp(Vec3 position) {
    // The navigation tick sees the transform moved and puts the agent there, at rest.
    transform().SetPosition(position);
}

// velocity() and isOnNavMesh() read the navigation backend's own state: they live beside it.

float NavMeshAgent::remainingDistance() const {
    return hasDestination_ ? Distance(transform().position(), destination_) : 0.0f;
}

}  // namespace isles
