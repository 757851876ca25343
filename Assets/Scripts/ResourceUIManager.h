#pragma once
// The icon registry: which picture stands for a resource, enemy, structure or upgrade. Designers
// list pairs of a value and a scene image; a lookup hands out that image's sprite as it is now.
// One per scene: a second registry destroys its own object when created.
#include <map>
#include <string>
#include <vector>

#include "DependencyClasses.h"
#include "platform/core/SceneContext.h"

class ResourceUIManager : public isles::Behaviour {
    ISLES_COMPONENT(ResourceUIManager)
public:
    static ResourceUIManager* Instance(const isles::SceneContext& scene) {
        return scene.Instance<ResourceUIManager>();
    }

    std::vector<ResourceUIEntry> resourceEntries;
    std::vector<EnemyUIEntry> enemyEntries;
    std::vector<UnlockUIEntry> unlockEntries;
    std::vector<UpgradeUIEntry> upgradeEntries;

    void Reflect(isles::Archive& ar) override;

    void Awake() override;

    // The listed image's sprite; empty when the value has no entry or its image is gone.
    std::string GetResourceSprite(ResourceType type) const;
    std::string GetEnemySprite(EnemyType type) const;
    std::string GetUnlockSprite(UnlockType type) const;
    std::string GetUpgradeSprite(UpgradeType type) const;
    // The listed image itself, or null.
    isles::Image* GetResourceIcon(ResourceType type) const;
    isles::Image* GetEnemyIcon(EnemyType type) const;
    isles::Image* GetUnlockIcon(UnlockType type) const;
    isles::Image* GetUpgradeIcon(UpgradeType type) const;

    // Upgrade hub costs: two decimals with K, M or B from 1000 on.
    static std::string FormatResourceAmount(float amount);

private:
    void BuildLookups();

    std::map<ResourceType, isles::Ref<isles::Image>> resourceIconLookup;
    std::map<EnemyType, isles::Ref<isles::Image>> enemyIconLookup;
    std::map<UnlockType, isles::Ref<isles::Image>> unlockIconLookup;
    std::map<UpgradeType, isles::Ref<isles::Image>> upgradeIconLookup;
};
