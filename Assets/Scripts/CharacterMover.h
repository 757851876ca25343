#pragma once
// How the character's walk meets the world. The step the avatar asks for is swept as an upright
// capsule (`radius`, `height`, its foot a little above the ground so the ground never blocks)
// through the solid colliders on `blockers`, sliding along what it meets; a step whose new spot
// has no collider on `ground` beneath it (an island's edge, a bridge not yet built, an island not
// yet opened) keeps only the part along the edge that stays on the ground. An empty `blockers`
// blocks nothing and an empty `ground` is ground everywhere. Lives on the player's object.
#include "platform/core/Component.h"
#include "platform/physics/LayerMask.h"
#include "platform/util/Math.h"

namespace isles {
class PhysicsWorld;
}

class CharacterMover : public isles::Behaviour {
    ISLES_COMPONENT(CharacterMover)
public:
    static constexpr float kFootClearance = 0.2f;  // steps lower than this pass under the capsule
    static constexpr float kProbeHeight = 0.5f;    // the ground probe starts this far above the feet
    static constexpr float kProbeDepth = 1.0f;     // and looks this far below them

    isles::LayerMask blockers;
    isles::LayerMask ground;
    float radius = 0.4f;
    float height = 1.6f;

    void Reflect(isles::Archive& ar) override;

    // Moves the object by at most `motion` (horizontal); returns how far it went.
    isles::Vec3 Move(isles::Vec3 motion);
    bool OnGround(isles::Vec3 feet);

private:
    isles::Vec3 Slide(isles::PhysicsWorld& physics, isles::Vec3 feet, isles::Vec3 motion);
};
