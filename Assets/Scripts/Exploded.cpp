/*
 * Counts down a flung piece, then turns its collider into a trigger and schedules its destruction.
 * Fling arms the timer that Update lowers, and FallThrough sets the flag that stops Update.
 */
#include "Exploded.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneContext.h"
#include "platform/physics/MeshCollider.h"
#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"

using namespace isles;

ISLES_REGISTER_COMPONENT(Exploded)

void Exploded::Reflect(Archive& ar) {
    Field(ar, "_exploded", _exploded, kState);
    Field(ar, "timer", timer, kState);
    Field(ar, "fallingThrough", fallingThrough_, kState);
}

void Exploded::Update() {
    // Without the second test, a timer at or below zero would call FallThrough again on every
    // frame until the object is gone.
    if (!_exploded || fallingThrough_) return;
    timer -= scene().GetTime().deltaTime;
    if (timer <= 0) FallThrough();
}

void Exploded::Fling(float seconds) {
    _exploded = true;
    timer = seconds;
}

void Exploded::FallThrough() {
    fallingThrough_ = true;
    Collider* collider = GetComponent<MeshCollider>();
    if (!collider) collider = GetComponent<Collider>();
    if (collider) collider->SetTrigger(true);
    else Log::Warning(Format("Exploded on {0}: no collider to turn into a trigger", gameObject().name));
    scene().Destroy(gameObject(), kFallSeconds);
}
