/*
 * Holds three sources of axis values and picks one per read: an active drag, then non-zero keys,
 * then the scripted axes. BeginDrag fixes the centre and radius that later Drag calls measure
 * against.
 */
#include "platform/ui/OnScreenJoystick.h"

#include "platform/core/SceneContext.h"
#include "platform/ui/UiSystem.h"

namespace isles {

void OnScreenJoystick::OnEnable() {
    if (auto* ui = scene().Service<UiSystem>()) ui->Register(*this);
}

void OnScreenJoystick::OnDisable() {
    // Drag and keys are dropped so that neither stays held while disabled; the scripted axes
    // survive.
    EndDrag();
    keys_ = {};
    if (auto* ui = scene().Service<UiSystem>()) ui->Unregister(*this);
}

Vec2 OnScreenJoystick::Direction() const {
    if (dragging_) return drag_;
    if (keys_.x != 0 || keys_.y != 0) return keys_;
    return script_;
}

void OnScreenJoystick::SetAxes(float h, float v) { script_ = {Clamp(h, -1, 1), Clamp(v, -1, 1)}; }

void OnScreenJoystick::BeginDrag(Vec2 local, Vec2 rectCenter, float radius) {
    dragging_ = true;
    center_ = floating ? local : rectCenter;
    radius_ = radius > 0 ? radius : 1;
    Drag(local);
}

void OnScreenJoystick::Drag(Vec2 local) {
    if (!dragging_) return;
    Vec2 d = (local - center_) / radius_;
    float len = d.Length();
    // With a radius of 50, an offset of (100, 0) becomes (2, 0) and is capped to (1, 0).
    if (len > 1) d = d / len;
    if (len < deadZone) d = {};
    drag_ = d;
}

void OnScreenJoystick::EndDrag() {
    dragging_ = false;
    drag_ = {};
}

}  // namespace isles
