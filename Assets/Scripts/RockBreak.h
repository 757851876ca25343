#pragma once
// The debris exploder: an object of loose rock pieces that, told to Explode, flings every piece
// within its radius (on the mask's layers) outwards, once. Each piece needs a Rigidbody, a mesh
// collider and an Exploded; the debris object itself stays in the scene, emptied.
#include "platform/core/Component.h"
#include "platform/physics/LayerMask.h"

class RockBreak : public isles::Behaviour {
    ISLES_COMPONENT(RockBreak)
public:
    static constexpr float kUpwardsModifier = 1;
    static constexpr float kMinFallDelay = 1;
    static constexpr float kMaxFallDelay = 2;

    isles::LayerMask layerMask;
    float _explosionRadius = 5;
    float _explosionForce = 500;

    void Reflect(isles::Archive& ar) override;

    void Explode();

    bool exploded() const { return exploded_; }

private:
    bool exploded_ = false;
};
