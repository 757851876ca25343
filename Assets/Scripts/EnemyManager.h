#pragma once
// The enemy registry: one per scene, mapping each enemy kind to the template its enemies are
// made from (the first entry for a kind wins). A second registry removes its own object when it
// is created. Spawn points find it by a scene search.
#include <map>
#include <vector>

#include "DependencyClasses.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneContext.h"

class EnemyManager : public isles::Behaviour {
    ISLES_COMPONENT(EnemyManager)
public:
    // The scene's first live registry; a registry whose object is gone counts as absent.
    static EnemyManager* Instance(const isles::SceneContext& scene) { return scene.Instance<EnemyManager>(); }

    std::vector<EnemyEntries> enemyEntries;

    void Reflect(isles::Archive& ar) override;
    void Awake() override;

    // The template for that kind, or null when the kind is not registered.
    isles::GameObject* GetEnemyPrefab(EnemyType enemyType) const;

private:
    std::map<EnemyType, isles::Ref<isles::GameObject>> enemyPrefabLookUp;
};
