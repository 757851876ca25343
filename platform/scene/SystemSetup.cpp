// The one place that knows every platform subsystem: each adds its install and registration
// call here.
#include "platform/core/ComponentRegistry.h"
#include "platform/scene/Scene.h"

namespace isles {

void InstallPlatformSystems(Scene& scene) {
    (void)scene;
}

void RegisterPlatformComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& registry = ComponentRegistry::Instance();
    (void)registry;
}

}  // namespace isles
