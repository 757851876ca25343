#pragma once
// How every component reaches the player: `PlayerManager::instance->player`. The holder stores
// itself when created, unconditionally (the scene has one); a replaced scene leaves it empty.
#include "platform/core/GameObject.h"

class PlayerManager : public isles::Behaviour {
    ISLES_COMPONENT(PlayerManager)
public:
    static isles::Ref<PlayerManager> instance;

    isles::Ref<isles::GameObject> player;

    void Reflect(isles::Archive& ar) override { isles::Field(ar, "player", player); }

    void Awake() override { instance = this; }

    // The player's transform, or none while no holder names a player.
    static isles::Transform* PlayerTransform();
};
