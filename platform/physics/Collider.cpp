/*
 * Ties a collider's life and edits to the physics world. Enabling looks up the scene's
 * PhysicsWorld and registers with it, and disabling or destruction takes the collider out again.
 * Setters store the value first and then notify the world, while shapeVersion_ lets an already
 * built shape be recognised as stale. The poses and triangles worked out here combine those fields
 * with the object's transform.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/SceneContext.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/RaycastHit.h"

namespace isles {

namespace physics_detail {

// The centre goes through the whole transform, so scale moves it, but the pose itself carries only
// rotation and position; scale must go into the shape's dimensions instead.
btTransform ColliderPose(const Collider& c) {
    const Transform& t = c.transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(c.center())));
}

btTransform ObjectPose(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

}  // namespace physics_detail

Collider::~Collider() {
    if (state_ && world_) world_->RemoveCollider(*this);
}

// Leaves shapeVersion_ alone, since the geometry stays the same.
void Collider::SetTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    if (state_ && world_) world_->ColliderChanged(*this);
}

void Collider::SetCenter(Vec3 c) {
    center_ = c;
    ShapeChanged();
}

// The version rises even while the collider is in no world, so a shape built earlier no longer
// matches.
void Collider::ShapeChanged() {
    ++shapeVersion_;
    if (state_ && world_) world_->ColliderChanged(*this);
}

void Collider::Reflect(Archive& ar) {
    Field(ar, "isTrigger", isTrigger_);
    Field(ar, "center", center_);
    ReflectShape(ar);
    // Loading writes the fields directly, past the setters, so the version is raised here.
    if (ar.Loading()) ++shapeVersion_;
}

void Collider::OnEnable() {
    world_ = scene().Service<PhysicsWorld>();
    if (world_) world_->AddCollider(*this);
}

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(*this);
}

// A disabled or dying body does not end the search: the walk goes on to the ancestors, and null
// means the collider is static.
Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent()) {
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>())
            if (rb->IsActiveAndEnabled() && !rb->IsDestroying()) return rb;
    }
    return nullptr;
}

const std::string& Collider::tag() const { return gameObject().tag; }
const std::string& Collider::name() const { return gameObject().name; }
bool Collider::CompareTag(std::string_view t) const { return gameObject().tag == t; }

void Collider::AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    const btVector3 scale = physics_detail::ToBt(transform().lossyScale());
    const btTransform pose = physics_detail::ColliderPose(*this);
    // A static collider already in the world has the very shape a build would give: take its
    // triangles (a ground mesh would otherwise be copied and its tree built again for every look).
    if (const physics_detail::ColliderState* st = state_;
        st && !st->needsAttach && st->shape.shape && !st->shape.attachedToBody &&
        st->shape.shapeVersion == ShapeVersion() && st->shape.scale == scale) {
        physics_detail::AppendTriangles(st->shape, pose, vertices, indices);
        return;
    }
    // Built as if static (attachedToBody false), so a concave mesh on a body yields its real
    // triangles and not its hull.
    physics_detail::BuiltShape shape;
    physics_detail::BuildShape(Shape(), scale, false, shape);
    physics_detail::AppendTriangles(shape, pose, vertices, indices);
}

Transform* Collision::transform() const { return gameObject ? &gameObject->transform() : nullptr; }

// The body's object wins: a hit on a child collider of a body reports the object that holds the
// Rigidbody.
GameObject* RaycastHit::gameObject() const {
    if (rigidbody) return &rigidbody->gameObject();
    return collider ? &collider->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const {
    GameObject* go = gameObject();
    return go ? &go->transform() : nullptr;
}


}  // namespace isles
