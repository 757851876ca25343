#pragma once
// A circular progress widget: a radially filled image plus a handle and an edge marker that turn
// with the fill, one full turn per unit. Unlock points write the fraction paid into `fillValue`;
// the widget redraws from it every frame.
#include "platform/core/Component.h"

namespace isles {
class Image;
class UiRect;
}  // namespace isles

class CircleFillHandler : public isles::Behaviour {
    ISLES_COMPONENT(CircleFillHandler)
public:
    float fillValue = 0;  // 1 is a full circle
    isles::Ref<isles::Image> circleFillImage;
    isles::Ref<isles::UiRect> handlerEdgeImage;  // turned by +360° per unit
    isles::Ref<isles::UiRect> fillHandler;       // turned by −360° per unit

    void Reflect(isles::Archive& ar) override;

    void Update() override;

    // The turns are not clamped: past 1 the circle stays full and the handle goes round again.
    void FillCircleValue(float value);
};
