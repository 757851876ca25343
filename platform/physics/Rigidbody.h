#pragma once
// A rigid body: moves its object's transform under forces, gravity and contacts, or, when
// kinematic, follows the transform and pushes others. The colliders on its object and below it
// (down to the next Rigidbody) make its shape; a body without solid colliders still moves.
// Needs a PhysicsWorld service in the scene.
#include "platform/core/Component.h"
#include "platform/core/Enum.h"
#include "platform/util/Math.h"

namespace isles {

class PhysicsWorld;
namespace physics_detail { struct BodyState; }

// Force: newtons over the next step; Impulse: an instant change of momentum (N·s);
// VelocityChange: an instant change of velocity, whatever the mass; Acceleration: m/s² over the
// next step, whatever the mass.
enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

class Rigidbody final : public Component {
    ISLES_COMPONENT(Rigidbody)
public:
    ~Rigidbody() override;

    void Reflect(Archive& ar) override;
    void OnEnable() override;
    void OnDisable() override;

    float mass() const { return mass_; }
    void SetMass(float m);
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    // Linear and angular damping per second (0 = none, 1 = all of the motion).
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool f);

    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second, world axes
    void SetAngularVelocity(Vec3 w);
    Vec3 worldCenterOfMass() const;

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // Force applied at a world point, so it also turns the body.
    void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // Pushes the body away from `center`: with d the distance from `center` to the body's centre
    // of mass, nothing when radius > 0 and d > radius; otherwise a force of
    // strength × (1 − d / radius) (strength alone when radius is 0) along the direction from
    // (center − (0, upwardsModifier, 0)) to the centre of mass (straight up when that is zero),
    // applied at the centre of mass with `mode`.
    void AddExplosionForce(float strength, Vec3 center, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();

private:
    friend class PhysicsWorld;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool freezeRotation_ = false;
    PhysicsWorld* world_ = nullptr;
    physics_detail::BodyState* state_ = nullptr;
};

}  // namespace isles

ISLES_ENUM_NAMES(isles::ForceMode, "Force", "Impulse", "VelocityChange", "Acceleration")
