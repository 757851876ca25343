#pragma once
// An agent of the navigation crowd: walks its object over the navmesh towards its destination on
// game time, steering around other agents and enabled obstacles, and turns it to face where it
// walks. It stops once within `stoppingDistance` of the destination; a destination at its own
// place makes it stand. Needs a NavigationWorld service and a navmesh in the scene; an agent off
// the mesh is put on the nearest point of it.
#include "platform/core/Component.h"
#include "platform/util/Math.h"

namespace isles {

class NavigationWorld;
namespace nav_detail { struct AgentState; }

class NavMeshAgent final : public Behaviour {
    ISLES_COMPONENT(NavMeshAgent)
public:
    // Designer fields (read every frame, so changing them at run time takes effect).
    float speed = 3.5f;          // m/s
    float angularSpeed = 120;    // degrees per second
    float acceleration = 8;      // m/s²
    float stoppingDistance = 0;  // m
    float radius = 0.5f;
    float height = 2;

    ~NavMeshAgent() override;
    void Reflect(Archive& ar) override;
    void OnEnable() override;
    void OnDisable() override;

    // Sets the point to walk to (taken to the nearest point of the navmesh); false when there is
    // no navmesh near it.
    bool SetDestination(Vec3 target);
    // The same without the answer: the navigation tick takes the point to the mesh on its own, so
    // a caller that sets its destination every frame and ignores the answer saves a mesh query.
    void SetDestinationUnchecked(Vec3 target) {
        destination_ = target;
        hasDestination_ = true;
    }
    Vec3 destination() const { return destination_; }
    bool hasDestination() const { return hasDestination_; }
    // Forgets the destination: the agent slows down and stands.
    void ResetPath();
    // Puts the agent at a point (on the navmesh) at once, at rest.
    void Warp(Vec3 position);

    // The agent's actual velocity; "length above 0.05" means it is moving.
    Vec3 velocity() const;
    bool isOnNavMesh() const;
    // Straight-line distance from the agent to its destination (0 without one).
    float remainingDistance() const;

private:
    friend class NavigationWorld;
    Vec3 destination_{};
    bool hasDestination_ = false;
    NavigationWorld* world_ = nullptr;
    nav_detail::AgentState* state_ = nullptr;
};

}  // namespace isles
