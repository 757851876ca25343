/*
 * Registers enabled cameras with the scene's UiSystem, moves a camera along with its follow
 * target, and converts between screen pixels and world space. The two conversions use the same
 * aspect and half-angle tangent, so a change to one needs the inverse change in the other.
 */
#include "platform/ui/Camera.h"

#include <cmath>

#include "platform/core/SceneContext.h"
#include "platform/ui/UiSystem.h"
#include "platform/util/PortableMath.h"

namespace isles {

void Camera::OnEnable() {
    if (auto* ui = scene().Service<UiSystem>()) ui->Register(*this);
}

void Camera::OnDisable() {
    if (auto* ui = scene().Service<UiSystem>()) ui->Unregister(*this);
}

void Camera::LateUpdate() {
    GameObject* target = followTarget.Get();
    if (target) transform().SetPosition(target->transform().position() + followOffset);
}

Camera* Camera::Main(SceneContext& scene) {
    auto* ui = scene.Service<UiSystem>();
    return ui ? ui->MainCamera() : nullptr;
}

Ray Camera::ScreenPointToRay(Vec2 p, Vec2 screen) const {
    float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
    float tanHalf = Tan(fieldOfView * 0.5f * kDeg2Rad);
    // Maps pixels to -1..1 across the screen: at a width of 200, x = 150 gives 0.5. The y line is
    // flipped because pixels count downwards.
    float nx = screen.x > 0 ? 2.0f * p.x / screen.x - 1.0f : 0.0f;
    float ny = screen.y > 0 ? 1.0f - 2.0f * p.y / screen.y : 0.0f;
    Vec3 local{nx * tanHalf * aspect, ny * tanHalf, 1.0f};
    return {transform().position(), (transform().rotation() * local).Normalized()};
}

std::optional<Vec2> Camera::WorldToScreenPoint(Vec3 world, Vec2 screen) const {
    Vec3 local = transform().rotation().Inverse() * (world - transform().position());
    // With a positive nearClip this also keeps local.z above zero for the divisions below.
    if (local.z < nearClip) return std::nullopt;
    float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
    float tanHalf = Tan(fieldOfView * 0.5f * kDeg2Rad);
    float nx = local.x / (local.z * tanHalf * aspect);
    float ny = local.y / (local.z * tanHalf);
    return Vec2{(nx + 1.0f) * 0.5f * screen.x, (1.0f - ny) * 0.5f * screen.y};
}

}  // namespace isles
