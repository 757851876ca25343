#pragma once
// A billboard: after every frame's updates it turns its object so that its front (the side along
// its negative forward axis, where labels and bars are drawn) faces the main camera. Works in
// world terms, so a turning parent does not matter. Needs a camera marked main in the scene.
#include "platform/core/Component.h"

class LookAtCamera : public isles::Behaviour {
    ISLES_COMPONENT(LookAtCamera)
public:
    void LateUpdate() override;
};
