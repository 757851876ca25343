/*
 * Pushes one fill number into an image and two rotations every frame; each of the three parts may
 * be left unset.
 */
#include "CircleFillHandler.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

ISLES_REGISTER_COMPONENT(CircleFillHandler)

void CircleFillHandler::Reflect(isles::Archive& ar) {
    using isles::Field;
    Field(ar, "fillValue", fillValue);
    Field(ar, "circleFillImage", circleFillImage);
    Field(ar, "handlerEdgeImage", handlerEdgeImage);
    Field(ar, "fillHandler", fillHandler);
}

void CircleFillHandler::Update() { FillCircleValue(fillValue); }

void CircleFillHandler::FillCircleValue(float value) {
    if (circleFillImage) circleFillImage->SetFillAmount(value);
    // The angles are set outright, not added up, so repeating a value changes nothing. A value of
    // 0.25 puts the handle at -90 degrees and the edge marker at +90.
    if (fillHandler) fillHandler->transform().SetLocalEulerAngles({0, 0, -value * 360});
    if (handlerEdgeImage) handlerEdgeImage->transform().SetLocalEulerAngles({0, 0, value * 360});
}
