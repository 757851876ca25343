#pragma once
// What an object looks like in the world: a primitive shape or a small mesh of its own, in one
// colour, lit by the scene's sun or flat. Plain data, so headless runs load it; only the window
// client draws it. Primitives span `size` around `center` in the object's own space: a box,
// sphere, cylinder or capsule of size (1, 1, 1) fits the unit cube, a plane lies in x-z at y = 0.
// A capsule keeps round ends whatever its height. Hidden objects and disabled renderers are not
// drawn.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Enum.h"
#include "platform/util/Math.h"

namespace isles {
enum class MeshShape { Box, Sphere, Cylinder, Capsule, Plane, Custom };
}
ISLES_ENUM_NAMES(isles::MeshShape, "Box", "Sphere", "Cylinder", "Capsule", "Plane", "Custom")

namespace isles {

class MeshRenderer final : public Behaviour {
    ISLES_COMPONENT(MeshRenderer)
public:
    MeshShape shape = MeshShape::Box;
    Color color = Color::White();
    bool lit = true;  // off: drawn in its flat colour, for markers and effects
    Vec3 size{1, 1, 1};
    Vec3 center{0, 0, 0};
    // Custom shape: corner positions and triangles as index triples into them.
    std::vector<Vec3> vertices;
    std::vector<int> triangles;

    void Reflect(Archive& ar) override {
        Field(ar, "shape", shape);
        Field(ar, "color", color);
        Field(ar, "lit", lit);
        Field(ar, "size", size);
        Field(ar, "center", center);
        Field(ar, "vertices", vertices);
        Field(ar, "triangles", triangles);
    }
    // A custom mesh that cannot be drawn is a scene error: logged once here, then not drawn.
    void Awake() override;

    // Whether the custom triangles form whole triples that all name existing vertices.
    bool HasValidMesh() const;
    // Bumped by code that edits `vertices` or `triangles` after load, so the client rebuilds.
    void MarkMeshChanged() { ++meshVersion_; }
    unsigned MeshVersion() const { return meshVersion_; }

private:
    unsigned meshVersion_ = 0;
};

}  // namespace isles
