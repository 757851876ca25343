#pragma once
// The bar quick-time event's panel: a marker slides to and fro along the bar on real time (the
// game is frozen meanwhile) and a press judges whether it sits inside the success zone. The
// marker and the zone share one frame of reference whose x is 0 at the bar's centre. The avatar
// starts, times and ends the event.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace isles {
class Image;
class UiRect;
}  // namespace isles

class BarQTE : public isles::Behaviour {
    ISLES_COMPONENT(BarQTE)
public:
    isles::Ref<isles::Image> marker;
    isles::Ref<isles::Image> successZone;
    isles::Ref<isles::UiRect> barTransform;
    float speed = 2;  // anchored-position units per real second
    isles::Ref<isles::Image> timerFill;
    // Real seconds left in the event; set and counted down by the avatar.
    float qteTimer = 0;

    void Reflect(isles::Archive& ar) override;
    void Start() override;
    void Update() override;

    // Marker to the bar's left end, moving right.
    void ResetQTE();
    // Stops the marker and ends the event on the avatar: success when the marker is in the zone.
    void CheckSuccess();
    void NotMoving() { isMoving_ = false; }

    bool isMoving() const { return isMoving_; }
    float direction() const { return direction_; }

private:
    float direction_ = 1;
    bool isMoving_ = false;

    isles::UiRect* MarkerRect() const;
    float HalfBarWidth() const;
    bool MarkerInZone() const;
};
