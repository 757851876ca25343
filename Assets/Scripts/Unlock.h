#pragma once
// The player's unlock-zone sensor: entering a collider tagged `_unlock` starts the payment of the
// nearest UnlockManager on that collider or above it; leaving a tagged zone stops it. Only the
// point entered last is remembered. Needs a trigger collider and a rigid body on the player.
#include <string>

#include "platform/core/Component.h"

class UnlockManager;

class Unlock : public isles::Behaviour {
    ISLES_COMPONENT(Unlock)
public:
    std::string _unlock;  // the tag of unlock zones

    void Reflect(isles::Archive& ar) override;

    void OnTriggerEnter(isles::Collider& other) override;
    void OnTriggerExit(isles::Collider& other) override;

    void EnterZone(isles::GameObject& zone);
    void LeaveZone(isles::GameObject& zone);

private:
    isles::Ref<UnlockManager> unlock;
};
