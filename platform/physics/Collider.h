#pragma once
// Base of the four collider kinds (box, sphere, capsule, mesh). A collider sits on its object's
// layer and follows its object's transform; it belongs to the nearest Rigidbody on its object or
// above it (attachedRigidbody), else it is static. A trigger collider reports overlaps instead of
// colliding. Needs a PhysicsWorld service in the scene; registers itself while enabled.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Enum.h"
#include "platform/util/Math.h"

namespace isles {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail { struct ColliderState; }

enum class ShapeKind { Box, Sphere, Capsule, Mesh };
enum class CapsuleDirection { X, Y, Z };

// A mesh as a vertex list and a triangle index list (three indices a triangle), in the
// collider's own frame.
struct MeshData {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    // A named primitive: "Cube" (1×1×1), "Plane" (10×10 in x–z, facing up), "Quad" (1×1 in x–y,
    // facing −z), "Cylinder" (radius 0.5, height 2, 16 sides). False for an unknown name.
    static bool Primitive(const std::string& name, MeshData& out);
};

// What the physics world builds a shape from: the collider's unscaled fields.
struct ColliderShape {
    ShapeKind kind = ShapeKind::Box;
    Vec3 center{};
    Vec3 size{1, 1, 1};       // box
    float radius = 0.5f;      // sphere, capsule
    float height = 2.0f;      // capsule, end to end
    CapsuleDirection direction = CapsuleDirection::Y;
    const MeshData* mesh = nullptr;
    bool convex = false;      // mesh: use its convex hull
};

class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 c);

    void Reflect(Archive& ar) override;
    void OnEnable() override;
    void OnDisable() override;

    // The body this collider moves with: the nearest active Rigidbody on its object or above it.
    Rigidbody* attachedRigidbody() const;
    const std::string& tag() const;
    const std::string& name() const;
    bool CompareTag(std::string_view t) const;

    virtual ColliderShape Shape() const = 0;
    // Changes whenever a shape field is changed through a setter, so the world rebuilds it.
    uint64_t ShapeVersion() const { return shapeVersion_; }
    // Appends the collider's surface as world-space triangles (used to build the navmesh).
    void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const;

protected:
    void ShapeChanged();
    virtual void ReflectShape(Archive&) {}

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    Vec3 center_{};
    uint64_t shapeVersion_ = 1;
    PhysicsWorld* world_ = nullptr;
    physics_detail::ColliderState* state_ = nullptr;
};

}  // namespace isles

ISLES_ENUM_NAMES(isles::CapsuleDirection, "X", "Y", "Z")
