#pragma once
// The throw controller of a rock-throwing enemy: shows the rock in its hand while the throw winds
// up (PickUpProjectile); at the release (UpdateProjectile) marks where the player stands, draws the
// arc that lands there after `PointerHight` seconds and launches a rock along it. Needs an Enemy on
// its object (for the damage) and the player holder in the scene.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/util/Math.h"

namespace isles {
class LineRenderer;
}
class Enemy;

class ProjectileManager : public isles::Behaviour {
    ISLES_COMPONENT(ProjectileManager)
public:
    static constexpr float kMarkerGrowSeconds = 1;
    static constexpr float kMarkerSeconds = 2;
    static constexpr float kForceOffsetFactor = 20;
    static inline const isles::Vec3 kSpinTorque{10, 10, 10};

    isles::Ref<isles::GameObject> Pointer;  // the landing marker
    isles::Ref<isles::LineRenderer> lineRenderer;
    int lineSegment = 50;
    float PointerHight = 0;  // flight time of a throw, in seconds
    isles::Ref<isles::Transform> projectileInitialPosition;
    isles::Ref<isles::GameObject> projectilePrefab;  // a Rigidbody and a Projectile
    isles::Ref<isles::GameObject> rock;              // held in the hand

    void Reflect(isles::Archive& ar) override;
    void Operations(isles::OperationTable& ops) override;
    void Awake() override;
    void Start() override;

    void PickUpProjectile();
    void UpdateProjectile();
    void HideRock();
    // The launch velocity that reaches `target` from `origin` in `height` seconds of flight.
    isles::Vec3 CalculateVelocity(isles::Vec3 target, isles::Vec3 origin, float height) const;
    // Where a rock launched from the launch point with `vo` is after `height` seconds.
    isles::Vec3 CalculatePosInTime(isles::Vec3 vo, float height) const;
    void Visualize(isles::Vec3 vo, isles::Vec3 finalPos);
    void SpawnProjectile();

    isles::Vec3 velocity() const { return velocity_; }

private:
    isles::Ref<Enemy> enemy_;
    isles::Ref<isles::Transform> player_;
    isles::Vec3 velocity_{};

    float Gravity() const;
    isles::Vec3 LaunchPoint() const;
    isles::Vec3 PlaceMarker(isles::Vec3 at);
};
