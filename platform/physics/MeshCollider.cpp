/*
 * Supplies a collider's triangles from a generated primitive or from its own lists. Setters and
 * loading only mark the resolved mesh as stale; mesh() rebuilds it on the next request, and
 * Shape() passes out a pointer to it. A primitive name takes precedence over the lists.
 */
#include "platform/physics/MeshCollider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/util/Log.h"
#include "platform/util/PortableMath.h"

namespace isles {

namespace {

// Adds a quad a-b-c-d whose corners run counter-clockwise seen from its front.
void Quad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    int base = static_cast<int>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {a, b, c, d});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

bool MeshData::Primitive(const std::string& name, MeshData& out) {
    // Cleared first, so an unknown name leaves an empty mesh and nothing of the previous one.
    out = MeshData{};
    const float h = 0.5f;
    if (name == "Cube") {
        Quad(out, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});       // +x
        Quad(out, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});   // -x
        Quad(out, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});       // +y
        Quad(out, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});   // -y
        Quad(out, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});       // +z
        Quad(out, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});   // -z
        return true;
    }
    if (name == "Plane") {
        Quad(out, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5});
        return true;
    }
    if (name == "Quad") {
        Quad(out, {-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0});  // faces -z
        return true;
    }
    if (name == "Cylinder") {
        const int sides = 16;
        const float r = 0.5f, top = 1.0f, bottom = -1.0f;
        for (int i = 0; i < sides; ++i) {
            float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
            Vec3 p0{r * Sin(a0), 0, r * Cos(a0)}, p1{r * Sin(a1), 0, r * Cos(a1)};
            Quad(out, {p0.x, bottom, p0.z}, {p1.x, bottom, p1.z}, {p1.x, top, p1.z}, {p0.x, top, p0.z});
            // Taken after Quad has added its four vertices. The top cap runs centre, p0, p1 and
            // the bottom one centre, p1, p0, so that they face up and down. Each side adds 10
            // vertices and 4 triangles, 160 and 64 in all.
            int base = static_cast<int>(out.vertices.size());
            out.vertices.insert(out.vertices.end(), {{0, top, 0}, {p0.x, top, p0.z}, {p1.x, top, p1.z},
                                                     {0, bottom, 0}, {p1.x, bottom, p1.z}, {p0.x, bottom, p0.z}});
            out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base + 3, base + 4, base + 5});
        }
        return true;
    }
    return false;
}

const MeshData& MeshCollider::mesh() const {
    Resolve();
    return resolved_;
}

void MeshCollider::SetMesh(MeshData mesh) {
    // Resolve prefers a primitive, so a name left here would hide the new lists.
    primitive_.clear();
    vertices_ = std::move(mesh.vertices);
    indices_ = std::move(mesh.indices);
    resolvedValid_ = false;
    ShapeChanged();
}

void MeshCollider::SetPrimitive(std::string name) {
    primitive_ = std::move(name);
    // Marked stale before ShapeChanged, so a rebuild prompted by that call gets the new mesh.
    resolvedValid_ = false;
    ShapeChanged();
}

void MeshCollider::Resolve() const {
    if (resolvedValid_) return;
    // Set before the name is looked up, so an unknown primitive is logged once per change and not
    // on every request.
    resolvedValid_ = true;
    if (!primitive_.empty()) {
        if (!MeshData::Primitive(primitive_, resolved_))
            Log::Error("MeshCollider on '" + gameObject().name + "': unknown primitive '" + primitive_ + "'");
        return;
    }
    resolved_.vertices = vertices_;
    resolved_.indices = indices_;
}

void MeshCollider::ReflectShape(Archive& ar) {
    Field(ar, "convex", convex_);
    Field(ar, "primitive", primitive_);
    Field(ar, "vertices", vertices_);
    Field(ar, "indices", indices_);
    // Collider::Reflect raises the shape version after this, so only the cached mesh needs
    // dropping here.
    if (ar.Loading()) resolvedValid_ = false;
}

ColliderShape MeshCollider::Shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Mesh;
    s.center = center();
    // Points into this collider's resolved_: it must not outlive the collider, and its contents
    // change at the first resolve after an edit.
    s.mesh = &mesh();
    s.convex = convex_;
    return s;
}

}  // namespace isles
