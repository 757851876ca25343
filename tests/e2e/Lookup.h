#pragma once
// Lookups for tests over the shipped scenes, whose names a designer may change. A missing object
// or component throws, which fails the calling test alone (gtest catches it); dereferencing the
// null a plain search gives would end the whole test binary.
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/SceneContext.h"
#include "platform/scene/Scene.h"

namespace lookup {

inline isles::GameObject& NamedObject(isles::Scene& scene, std::string_view name) {
    isles::GameObject* go = scene.FindByName(name);
    if (!go) throw std::runtime_error("no object named '" + std::string(name) + "'");
    return *go;
}

template <class T>
T& ComponentOn(isles::Scene& scene, std::string_view name) {
    T* component = NamedObject(scene, name).GetComponent<T>();
    if (!component) throw std::runtime_error("'" + std::string(name) + "' has no such component");
    return *component;
}

// The one live, active T of the scene.
template <class T>
T& TheOne(isles::SceneContext& scene) {
    T* found = isles::FindObjectOfType<T>(scene);
    if (!found) throw std::runtime_error("no live component of the searched type");
    return *found;
}

}  // namespace lookup
