#pragma once
// An icon registry with an icon per given resource (object "WoodIcon", sprite "WoodSprite" …), for
// tests of the units that show resource icons. The registry's object is switched on after its
// entries are set, so its set-up sees them.
#include <initializer_list>
#include <string>

#include "ResourceUIManager.h"
#include "platform/core/Enum.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"

inline ResourceUIManager& AddIconRegistry(isles::Scene& scene, std::initializer_list<ResourceType> types) {
    using namespace isles;
    std::vector<ResourceUIEntry> entries;
    for (ResourceType type : types) {
        const std::string name = EnumToString(type);
        Image& icon = scene.CreateObject(name + "Icon").AddComponent<Image>();
        icon.sprite = name + "Sprite";
        entries.push_back({type, &icon});
    }
    GameObject& reg = scene.CreateObject("Registry");
    reg.SetActive(false);
    auto& registry = reg.AddComponent<ResourceUIManager>();
    registry.resourceEntries = std::move(entries);
    reg.SetActive(true);
    return registry;
}

inline ResourceUIManager& AddWoodStoneRegistry(isles::Scene& scene) {
    return AddIconRegistry(scene, {ResourceType::Wood, ResourceType::Stone});
}
