#pragma once
// The on-screen stick: horizontal and vertical axis values in [-1, 1]. A pointer or finger that
// goes down inside its rectangle drags the knob (the offset from the centre over the handle
// radius, half the smaller side times `handleRange`, capped at length 1); a floating stick
// centres itself where the drag began. Without a drag, held keys (WASD or the arrows) push it
// when `useKeys` is on; without either, the axes a script or bot set with SetAxes hold. Fed by
// the UI system each frame before the components' updates.
#include "platform/core/Component.h"
#include "platform/util/Math.h"

namespace isles {

class OnScreenJoystick final : public Behaviour {
    ISLES_COMPONENT(OnScreenJoystick)
public:
    float handleRange = 1;
    float deadZone = 0;  // drags shorter than this (in knob lengths) read as centred
    bool useKeys = true;
    bool floating = false;

    void Reflect(Archive& ar) override {
        Field(ar, "handleRange", handleRange);
        Field(ar, "deadZone", deadZone, Range{0, 1});
        Field(ar, "useKeys", useKeys);
        Field(ar, "floating", floating);
    }
    void OnEnable() override;
    void OnDisable() override;

    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }
    Vec2 Direction() const;

    // Scripts and bots: the axes hold until changed or cleared (each clamped to [-1, 1]).
    void SetAxes(float horizontal, float vertical);
    void ClearAxes() { script_ = {}; }
    Vec2 ScriptAxes() const { return script_; }

    // Fed by the UI system; points are in the stick's own rectangle space.
    void BeginDrag(Vec2 local, Vec2 rectCenter, float radius);
    void Drag(Vec2 local);
    void EndDrag();
    bool IsDragged() const { return dragging_; }
    void SetKeyAxes(Vec2 keys) { keys_ = keys; }
    // For drawing the knob: its offset from the centre in knob lengths.
    Vec2 KnobOffset() const { return Direction(); }

private:
    Vec2 drag_{};
    Vec2 keys_{};
    Vec2 script_{};
    Vec2 center_{};
    float radius_ = 1;
    bool dragging_ = false;
};

}  // namespace isles
