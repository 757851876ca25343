/*
 * Turns the designer's list of entries into a map when the object awakes, so lookups by kind
 * search the map and not the list.
 */
#include "EnemyManager.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"

using namespace isles;

ISLES_REGISTER_COMPONENT(EnemyManager)

void EnemyManager::Reflect(Archive& ar) {
    Field(ar, "enemyEntries", enemyEntries);
    Field(ar, "enemyPrefabLookUp", enemyPrefabLookUp, kState);
}

void EnemyManager::Awake() {
    EnemyManager* current = Instance(scene());
    if (current && current != this && !current->IsDestroying()) {
        scene().Destroy(gameObject());
        return;
    }
    TakeInstancePlace<EnemyManager>();
    // Emptied first because try_emplace does not overwrite: a kind already in the map would keep
    // its old template.
    enemyPrefabLookUp.clear();
    for (const EnemyEntries& entry : enemyEntries) enemyPrefabLookUp.try_emplace(entry.enemyType, entry.enemeyPrefab);
}

GameObject* EnemyManager::GetEnemyPrefab(EnemyType enemyType) const {
    auto it = enemyPrefabLookUp.find(enemyType);
    return it != enemyPrefabLookUp.end() ? it->second.Get() : nullptr;
}
