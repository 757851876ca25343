/*
 * Builds GL matrices from transforms and the camera. Of derives the view from the camera's
 * position and rotation, ignoring its scale, and multiplies the projection on its left, so points
 * are viewed first and projected second.
 */
#include "platform/render/ViewProjection.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Transform.h"
#include "platform/ui/Camera.h"

namespace isles {

glm::vec3 ToGlm(Vec3 v) { return {v.x, v.y, v.z}; }

// glm's quaternion constructor takes w first.
static glm::mat4 RotationMatrix(Quat q) { return glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z)); }

glm::mat4 WorldMatrix(const Transform& t) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), ToGlm(t.position()));
    m = m * RotationMatrix(t.rotation());
    // Scale is multiplied last, so it acts on points first, then rotation, then translation.
    return glm::scale(m, ToGlm(t.lossyScale()));
}

ViewProjection ViewProjection::Of(const Camera& camera, float aspect) {
    const Transform& t = camera.transform();
    ViewProjection vp;
    vp.eye = t.position();
    // A rotation's inverse is its transpose, so no general matrix inverse is needed.
    vp.view = glm::transpose(RotationMatrix(t.rotation())) * glm::translate(glm::mat4(1.0f), -ToGlm(vp.eye));
    vp.projection = glm::perspectiveLH_NO(glm::radians(camera.fieldOfView), aspect > 0 ? aspect : 1.0f,
                                          camera.nearClip, camera.farClip);
    vp.viewProjection = vp.projection * vp.view;
    return vp;
}

}  // namespace isles
