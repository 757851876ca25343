#pragma once
// Keeps floating labels readable when several start together (tokens landing in one burst): a
// label that starts within `window` seconds and `radius` metres, across the ground, of a live one
// sits `step` metres above the highest of those, and every label drifts up `rise` metres a
// second. Lives on the floating label templates; the labels' text and lifetime are not its concern.
#include "platform/core/Component.h"
#include "platform/util/Math.h"

class FloatingStack : public isles::Behaviour {
    ISLES_COMPONENT(FloatingStack)
public:
    float window = 0.4f;
    float radius = 1.2f;
    float step = 0.7f;
    float rise = 0.5f;

    void Reflect(isles::Archive& ar) override;
    void Start() override;
    void Update() override;

    int level() const { return level_; }

private:
    float startTime_ = -1e30f;
    isles::Vec3 base_{};
    int level_ = 0;
};
