#pragma once
// The grant on a resource token: when the token reaches the player its node calls
// AdjustResource, which rolls an amount from GameManager's range, doubles it while awakened,
// pays it into the inventory, reports it to the quests and shows a floating icon by the player.
#include "DependencyClasses.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class Awakening;
class GameManager;
class ResourceSystem;

class AddResource : public isles::Behaviour {
    ISLES_COMPONENT(AddResource)
public:
    static constexpr float kFloatingSeconds = 1.5f;

    ResourceType type = ResourceType::Wood;
    isles::Ref<isles::GameObject> floating_Resource;  // carries a FloatingCoin

    void Reflect(isles::Archive& ar) override;
    void Awake() override;

    // Pays this token once.
    void AdjustResource();
    // The floating icon with the amount, at a random spot above the player.
    void ResourceDisplay(float value);

private:
    isles::Ref<Awakening> awakening_;
    isles::Ref<GameManager> manager_;
    isles::Ref<ResourceSystem> resource_;
    isles::Ref<isles::Transform> player_;

    void FindParts();
    int RollAmount();
    void ReportToQuests(int amount) const;
};
