/*
 * Resolves the player's transform afresh on each call, so no pointer to an old player is kept
 * here.
 */
#include "PlayerManager.h"

#include "platform/core/ComponentRegistry.h"

ISLES_REGISTER_COMPONENT(PlayerManager)

isles::Transform* PlayerManager::PlayerTransform(const isles::SceneContext& scene) {
    PlayerManager* holder = instance(scene);
    return holder && holder->player ? &holder->player->transform() : nullptr;
}
