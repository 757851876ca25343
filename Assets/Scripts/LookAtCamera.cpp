#include "LookAtCamera.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/core/Transform.h"
#include "platform/ui/Camera.h"

ISLES_REGISTER_COMPONENT(LookAtCamera)

void LookAtCamera::LateUpdate() {
    isles::Camera* camera = isles::Camera::Main(scene());
    if (!camera) return;
    transform().LookAt(camera->transform().position(), isles::Vec3::Up());
    transform().Rotate({0, 180, 0});
}
