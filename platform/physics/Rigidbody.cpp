/*
 * Holds a body's settings and passes them, with velocities, forces and torques, to its Bullet
 * body. Enabling registers it with the scene's PhysicsWorld and disabling removes it; a changed
 * setting reaches Bullet through BodyChanged. While state_ is null, the setters for settings only
 * store their value, and velocity changes and pushes do nothing. Kinematic bodies ignore those
 * too.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/core/SceneContext.h"
#include "platform/physics/PhysicsInternal.h"

namespace isles {

using namespace physics_detail;

Rigidbody::~Rigidbody() {
    // Tests state_ as well because world_ stays set after OnDisable.
    if (state_ && world_) world_->RemoveBody(*this);
}

void Rigidbody::Reflect(Archive& ar) {
    Field(ar, "mass", mass_, Range{0, 1e9});
    Field(ar, "drag", drag_, Range{0, 1e6});
    Field(ar, "angularDrag", angularDrag_, Range{0, 1e6});
    Field(ar, "useGravity", useGravity_);
    Field(ar, "isKinematic", isKinematic_);
    Field(ar, "freezeRotation", freezeRotation_);
}

void Rigidbody::OnEnable() {
    world_ = scene().Service<PhysicsWorld>();
    if (world_) world_->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody::SetMass(float m) {
    mass_ = m;
    if (state_) world_->BodyChanged(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    if (state_) {
        // Transforms moved since the last sync must reach Bullet before the body switches kind.
        world_->SyncTransforms();
        world_->BodyChanged(*this);
    }
}

void Rigidbody::SetUseGravity(bool on) {
    if (on == useGravity_) return;
    useGravity_ = on;
    if (state_) world_->BodyChanged(*this);
}

void Rigidbody::SetDrag(float d) {
    drag_ = d;
    if (state_) world_->BodyChanged(*this);
}

void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = d;
    if (state_) world_->BodyChanged(*this);
}

void Rigidbody::SetFreezeRotation(bool f) {
    freezeRotation_ = f;
    if (state_) world_->BodyChanged(*this);
}

Vec3 Rigidbody::velocity() const { return state_ ? FromBt(state_->body->getLinearVelocity()) : Vec3{}; }

void Rigidbody::SetVelocity(Vec3 v) {
    if (!state_ || isKinematic_) return;
    // Setting a velocity does not wake a sleeping Bullet body, and a sleeping one would not move.
    state_->body->activate(true);
    state_->body->setLinearVelocity(ToBt(v));
}

Vec3 Rigidbody::angularVelocity() const {
    return state_ && world_ ? FromBt(physics_detail::AngularVelocityOf(*world_, *state_->body)) : Vec3{};
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    if (!state_ || isKinematic_) return;
    state_->body->activate(true);
    state_->body->setAngularVelocity(ToBt(w));
}

Vec3 Rigidbody::worldCenterOfMass() const {
    btVector3 com = state_ ? state_->com : btVector3(0, 0, 0);
    // Uses the transform's pose, not Bullet's, so an object moved since the last sync gives its
    // new centre. Without state_ this is the object's origin.
    return FromBt(ObjectPose(transform()) * com);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (!state_ || isKinematic_) return;
    btRigidBody& b = *state_->body;
    b.activate(true);
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force: b.applyCentralForce(f); break;
        // Multiplying by mass cancels Bullet's division: 10 on a mass of 4 becomes a force of 40,
        // again an acceleration of 10.
        case ForceMode::Acceleration: b.applyCentralForce(f * std::max(mass_, 1e-6f)); break;
        case ForceMode::Impulse: b.applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: b.setLinearVelocity(b.getLinearVelocity() + f); break;
    }
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    if (!state_ || isKinematic_) return;
    // The lever arm below comes from the transform, so Bullet's pose has to match it first.
    world_->SyncTransforms();
    btRigidBody& b = *state_->body;
    b.activate(true);
    btVector3 f = ToBt(force);
    // Bullet wants the point relative to the centre of mass, not a world point.
    btVector3 rel = ToBt(worldPoint) - ToBt(worldCenterOfMass());
    float mass = std::max(mass_, 1e-6f);
    switch (mode) {
        case ForceMode::Force: b.applyForce(f, rel); break;
        case ForceMode::Acceleration: b.applyForce(f * mass, rel); break;
        case ForceMode::Impulse: b.applyImpulse(f, rel); break;
        case ForceMode::VelocityChange: b.applyImpulse(f * mass, rel); break;
    }
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (!state_ || isKinematic_) return;
    btRigidBody& b = *state_->body;
    b.activate(true);
    btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force: b.applyTorque(t); break;
        case ForceMode::Impulse: b.applyTorqueImpulse(t); break;
        // setAngularVelocity writes the value as given, so the angular factor is applied here to
        // keep locked axes from spinning.
        case ForceMode::VelocityChange: b.setAngularVelocity(b.getAngularVelocity() + t * b.getAngularFactor()); break;
        case ForceMode::Acceleration: {
            // Torque that gives this angular acceleration: the world inertia times it.
            btMatrix3x3 inv = b.getInvInertiaTensorWorld();
            // A body that cannot rotate has a zero inverse inertia, which cannot be inverted, so
            // it gets no torque. With inertia 2 on each axis, an acceleration of 3 needs a torque
            // of 6.
            if (std::fabs(inv.determinant()) > 1e-12f) b.applyTorque(inv.inverse() * t);
            break;
        }
    }
}

void Rigidbody::AddExplosionForce(float strength, Vec3 center, float radius, float upwardsModifier, ForceMode mode) {
    if (!state_ || isKinematic_) return;
    world_->SyncTransforms();
    Vec3 com = worldCenterOfMass();
    float d = Distance(com, center);
    if (radius > 0 && d > radius) return;
    // Linear falloff: strength 50 at distance 4 of radius 10 gives 30, and nothing at the edge. A
    // radius of 0 or less means full strength at any distance.
    float falloff = radius > 0 ? 1.0f - d / radius : 1.0f;
    // Lowering the centre tilts the push upwards; the falloff still uses the real centre.
    Vec3 dir = (com - (center - Vec3{0, upwardsModifier, 0})).Normalized();
    if (dir.SqrLength() == 0) dir = Vec3::Up();
    AddForce(dir * (strength * falloff), mode);
}

// Unregistered and kinematic bodies never count as asleep.
bool Rigidbody::IsSleeping() const { return state_ && !isKinematic_ && !state_->body->isActive(); }

void Rigidbody::WakeUp() {
    if (state_) state_->body->activate(true);
}

}  // namespace isles
