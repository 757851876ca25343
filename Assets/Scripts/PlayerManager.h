#pragma once
// How every component reaches the player: `PlayerManager::instance(scene)->player`. The holder
// stores itself in its scene when created, unconditionally (the scene has one); a replaced scene
// leaves it empty.
#include "platform/core/SceneContext.h"

class PlayerManager : public isles::Behaviour {
    ISLES_COMPONENT(PlayerManager)
public:
    static PlayerManager* instance(const isles::SceneContext& scene) { return scene.Instance<PlayerManager>(); }

    isles::Ref<isles::GameObject> player;

    void Reflect(isles::Archive& ar) override { isles::Field(ar, "player", player); }

    void Awake() override { TakeInstancePlace<PlayerManager>(); }

    // The player's transform, or none while no holder names a player.
    static isles::Transform* PlayerTransform(const isles::SceneContext& scene);
};
