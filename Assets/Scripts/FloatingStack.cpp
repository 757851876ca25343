/*
 * Places a label above recent neighbours when it starts, then moves it up each frame. Start
 * compares the stored base positions, not the current ones, so drift and earlier lifts do not
 * affect the stacking.
 */
#include "FloatingStack.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/core/Transform.h"

using namespace isles;

void FloatingStack::Reflect(Archive& ar) {
    Field(ar, "window", window);
    Field(ar, "radius", radius);
    Field(ar, "step", step);
    Field(ar, "rise", rise);
    Field(ar, "level", level_, kState);
}

void FloatingStack::Start() {
    const float now = static_cast<float>(scene().GetTime().time);
    base_ = transform().position();
    int above = -1;
    // The index's own list (what FindObjectsOfType copies), read in place: no list is made per text.
    for (Component* c : scene().ComponentsOfType<FloatingStack>()) {
        if (c->IsDestroying() || !c->gameObject().activeInHierarchy()) continue;
        auto* other = ComponentAs<FloatingStack>(c);
        // A label whose Start has not run yet still has a start time of -1e30, so the window test
        // drops it.
        if (other == this || now - other->startTime_ > window) continue;
        float dx = other->base_.x - base_.x, dz = other->base_.z - base_.z;
        if (std::sqrt(dx * dx + dz * dz) < radius) above = std::max(above, other->level_);
    }
    // With no neighbour, above stays -1 and the level is 0. Neighbours at levels 0 and 1 give
    // level 2, which lifts the label by 1.4 at the default step of 0.7.
    level_ = above + 1;
    startTime_ = now;
    transform().SetPosition(base_ + Vec3{0, step * static_cast<float>(level_), 0});
}

void FloatingStack::Update() {
    transform().SetPosition(transform().position() + Vec3{0, rise * scene().GetTime().deltaTime, 0});
}

ISLES_REGISTER_COMPONENT(FloatingStack)
