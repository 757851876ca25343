#pragma once
// An icon registry with Wood and Stone icons ("WoodSprite", "StoneSprite"), for tests of the
// units that show resource icons. The registry's object is switched on after its entries are set,
// so its set-up sees them.
#include "ResourceUIManager.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"

inline ResourceUIManager& AddWoodStoneRegistry(isles::Scene& scene) {
    using namespace isles;
    Image& wood = scene.CreateObject("WoodIcon").AddComponent<Image>();
    wood.sprite = "WoodSprite";
    Image& stone = scene.CreateObject("StoneIcon").AddComponent<Image>();
    stone.sprite = "StoneSprite";
    GameObject& reg = scene.CreateObject("Registry");
    reg.SetActive(false);
    auto& registry = reg.AddComponent<ResourceUIManager>();
    registry.resourceEntries = {{ResourceType::Wood, &wood}, {ResourceType::Stone, &stone}};
    reg.SetActive(true);
    return registry;
}
