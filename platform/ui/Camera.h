#pragma once
// A perspective camera looking along its object's forward axis (vertical field of view in
// degrees). The scene marks one camera as main: billboards turn to face its transform, and the
// client draws through it. With a follow target the camera keeps `followOffset` from the
// target's position after every frame's updates, without turning.
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/util/Math.h"

namespace isles {

class SceneContext;

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
};

class Camera final : public Behaviour {
    ISLES_COMPONENT(Camera)
public:
    float fieldOfView = 60;
    float nearClip = 0.3f;
    float farClip = 1000;
    bool isMain = false;
    Ref<GameObject> followTarget;
    Vec3 followOffset{0, 10, -8};

    void Reflect(Archive& ar) override {
        Field(ar, "fieldOfView", fieldOfView, Range{1, 179});
        Field(ar, "nearClip", nearClip, Range{1e-4, 1e6});
        Field(ar, "farClip", farClip, Range{1e-3, 1e7});
        Field(ar, "isMain", isMain);
        Field(ar, "followTarget", followTarget);
        Field(ar, "followOffset", followOffset);
    }
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // The first enabled camera marked main, in order of enabling; null when there is none.
    static Camera* Main(SceneContext& scene);

    // Screen points are pixels from the top-left corner, y down.
    Ray ScreenPointToRay(Vec2 screenPoint, Vec2 screenSize) const;
    // Empty when the point lies behind the near plane.
    std::optional<Vec2> WorldToScreenPoint(Vec3 world, Vec2 screenSize) const;
};

}  // namespace isles
