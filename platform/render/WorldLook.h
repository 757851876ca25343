#pragma once
// How the world is lit and what lies behind it, from the scene file's "settings":
//   "backgroundColor": [r, g, b], "sunDirection": [x, y, z] (where the light travels),
//   "ambientLight": 0..1 (how bright a face turned away from the sun still is).
#include <nlohmann/json.hpp>

#include "platform/util/Math.h"

namespace isles {

struct WorldLook {
    Color background{0.53f, 0.76f, 0.92f, 1};
    Vec3 sunDirection{0.35f, -1.0f, 0.55f};
    float ambient = 0.5f;

    // Missing or malformed entries keep their defaults.
    static WorldLook FromSettings(const nlohmann::json& settings);
};

}  // namespace isles
