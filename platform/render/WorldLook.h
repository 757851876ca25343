#pragma once
// How the world is lit and what lies behind it, from the scene's checked settings
// ("backgroundColor", "sunDirection", "ambientLight").
#include "platform/scene/SceneSettings.h"
#include "platform/util/Math.h"

namespace isles {

struct WorldLook {
    Color background = SceneSettings{}.backgroundColor;
    Vec3 sunDirection = SceneSettings{}.sunDirection;
    float ambient = SceneSettings{}.ambientLight;

    // The background is opaque whatever alpha the file gave; a sun of no length keeps the default.
    static WorldLook FromSettings(const SceneSettings& settings);
};

}  // namespace isles
