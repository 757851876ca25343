#pragma once
// The timer on one rock piece of a debris object: once flung, it counts down; then the piece's
// mesh collider becomes a trigger (the piece falls through the ground) and the piece is removed
// two seconds later. Needs a mesh collider (or another collider) on its object.
#include "platform/core/Component.h"

class Exploded : public isles::Behaviour {
    ISLES_COMPONENT(Exploded)
public:
    static constexpr float kFallSeconds = 2;

    // Set by the exploder.
    bool _exploded = false;
    float timer = 0;  // seconds left before the piece stops colliding

    void Reflect(isles::Archive& ar) override;
    void Update() override;

    // Called by the exploder: the piece has been flung and stops colliding `seconds` from now.
    void Fling(float seconds);

private:
    bool fallingThrough_ = false;

    void FallThrough();
};
