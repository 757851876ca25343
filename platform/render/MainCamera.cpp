/*
 * Tries Camera::Main first, then searches the scene's enabled cameras for one flagged isMain,
 * keeping the first enabled one as fallback.
 */
#include "platform/render/MainCamera.h"

#include "platform/scene/Scene.h"
#include "platform/ui/Camera.h"

namespace isles {

Camera* MainCameraOf(Scene& scene) {
    if (Camera* c = Camera::Main(scene)) return c;
    Camera* first = nullptr;
    for (Camera* c : FindObjectsOfType<Camera>(scene)) {
        if (!c->IsEnabled()) continue;
        if (c->isMain) return c;
        if (!first) first = c;
    }
    return first;
}

}  // namespace isles
