#include "LookAtCamera.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/core/Transform.h"
#include "platform/ui/Camera.h"

ISLES_REGISTER_COMPONENT(LookAtCamera)

void LookAtCamera::LateUpdate() {
    isles::Camera* camera = isles::Camera::Main(scene());
    if (!camera) return;
    // The half turn about up, worked out once: Rotate({0, 180, 0}) would rebuild it from three
    // sines and cosines on every billboard every frame, to the same floats.
    static const isles::Quat kHalfTurn = isles::Quat::Euler(0, 180, 0);
    isles::Transform& t = transform();
    t.LookAt(camera->transform().position(), isles::Vec3::Up());
    t.SetLocalRotation(t.localRotation() * kHalfTurn);
}
