#include "PlayerManager.h"

#include "platform/core/ComponentRegistry.h"

ISLES_REGISTER_COMPONENT(PlayerManager)

isles::Ref<PlayerManager> PlayerManager::instance;

isles::Transform* PlayerManager::PlayerTransform() {
    return instance && instance->player ? &instance->player->transform() : nullptr;
}
