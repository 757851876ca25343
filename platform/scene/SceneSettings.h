#pragma once
// A scene file's "settings", as a field list: the loader reads it like a component's, so a wrong
// type, a value out of its range or an unknown key is reported with its path. The scene keeps the
// checked record (Scene::Settings()); the systems read their section of it, and the defaults are
// those of the sections' own records.
#include "platform/core/Reflect.h"
#include "platform/navigation/NavMeshSettings.h"
#include "platform/physics/PhysicsSettings.h"

namespace isles {

struct SceneSettings {
    float fixedDeltaTime = 0.02f;
    PhysicsSettings physics;
    NavMeshSettings navigation;
    // The look of the world (the window's renderer reads these).
    Color backgroundColor{0.53f, 0.76f, 0.92f, 1};
    Vec3 sunDirection{0.35f, -1.0f, 0.55f};  // where the light travels
    float ambientLight = 0.5f;                // how bright a face turned away from the sun still is

    void Reflect(Archive& ar) {
        Field(ar, "fixedDeltaTime", fixedDeltaTime, Range{0.001, 1});
        Field(ar, "physics", physics);
        Field(ar, "navigation", navigation);
        Field(ar, "backgroundColor", backgroundColor);
        Field(ar, "sunDirection", sunDirection);
        Field(ar, "ambientLight", ambientLight, Range{0, 1});
    }
};

}  // namespace isles
