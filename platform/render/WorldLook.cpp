/*
 * Converts scene settings into the values for drawing, with an opaque background and ambient light
 * limited to 0..1.
 */
#include "platform/render/WorldLook.h"

namespace isles {

WorldLook WorldLook::FromSettings(const SceneSettings& s) {
    WorldLook look;
    look.background = {s.backgroundColor.r, s.backgroundColor.g, s.backgroundColor.b, 1};
    // A zero vector has no direction, so the default stays.
    if (s.sunDirection.Length() > 0) look.sunDirection = s.sunDirection;
    look.ambient = Clamp01(s.ambientLight);
    return look;
}

}  // namespace isles
