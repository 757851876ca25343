/*
 * Starts and stops payment at unlock points as tagged zones are entered and left. The trigger
 * callbacks only pass on the collider's object, so EnterZone and LeaveZone hold all the logic and
 * can be called directly.
 */
#include "Unlock.h"

#include "UnlockManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/util/Log.h"

ISLES_REGISTER_COMPONENT(Unlock)

void Unlock::Reflect(isles::Archive& ar) {
    isles::Field(ar, "unlock", unlock, isles::kState);
    isles::Field(ar, "_unlock", _unlock);
}

void Unlock::OnTriggerEnter(isles::Collider& other) { EnterZone(other.gameObject()); }

void Unlock::OnTriggerExit(isles::Collider& other) { LeaveZone(other.gameObject()); }

void Unlock::EnterZone(isles::GameObject& zone) {
    if (!zone.CompareTag(_unlock)) return;
    isles::Log::Info("Unlocking " + zone.name);
    UnlockManager* point = zone.GetComponentInParent<UnlockManager>();
    if (!point) return;
    // Remembered before paying starts, so that LeaveZone has a point to reset. A tagged zone
    // without an UnlockManager leaves the earlier point remembered.
    unlock = point;
    point->PayForItem();
}

// Leaving any tagged zone stops the remembered point, even if it is not that zone's point.
void Unlock::LeaveZone(isles::GameObject& zone) {
    if (!zone.CompareTag(_unlock) || !unlock) return;
    unlock->ResetPay();
    unlock = nullptr;
}
