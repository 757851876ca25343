#pragma once
// The main camera's view and projection as GL matrices. The world is left-handed (z forward) and
// so is GL's clip space, so the camera's own axes map straight onto clip space; the projection
// agrees with Camera::WorldToScreenPoint, which the UI uses to place world panels and hit them.
#include <glm/glm.hpp>

#include "platform/util/Math.h"

namespace isles {

class Camera;
class Transform;

struct ViewProjection {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    Vec3 eye;

    static ViewProjection Of(const Camera& camera, float aspect);
};

// The object's place in the world as a matrix (position, rotation, lossy scale).
glm::mat4 WorldMatrix(const Transform& t);
glm::vec3 ToGlm(Vec3 v);

}  // namespace isles
