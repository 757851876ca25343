/*
 * Finds or builds the GPU mesh for a renderer and works out the scale that goes with it. Get picks
 * by shape among three maps, whose entries are filled on first use. The returned pointers lead
 * into map nodes, which stay put when others are added; a custom one ends when Prune drops its
 * renderer.
 */
#include "platform/render/MeshCache.h"

#include <algorithm>
#include <cmath>

namespace isles {

const GpuMesh& MeshCache::Primitive(MeshShape shape) {
    auto it = primitives_.find(shape);
    if (it != primitives_.end()) return it->second;
    MeshData data;
    switch (shape) {
        case MeshShape::Box: data = primitive::Box(); break;
        case MeshShape::Sphere: data = primitive::Sphere(); break;
        case MeshShape::Cylinder: data = primitive::Cylinder(); break;
        case MeshShape::Plane: data = primitive::Plane(); break;
        // Other shapes get an empty mesh, cached like the rest, which draws nothing.
        default: break;
    }
    return primitives_.emplace(shape, GpuMesh(data)).first->second;
}

const GpuMesh& MeshCache::CapsuleOfHeight(int centiHeight) {
    auto it = capsules_.find(centiHeight);
    if (it != capsules_.end()) return it->second;
    return capsules_.emplace(centiHeight, GpuMesh(primitive::Capsule(static_cast<float>(centiHeight) / 100.0f)))
        .first->second;
}

const GpuMesh* MeshCache::CustomMesh(const MeshRenderer& r) {
    if (!r.HasValidMesh()) return nullptr;
    Custom& c = custom_[&r];
    // A renderer freed and another made at the same address must not inherit the old mesh.
    bool same = c.owner.Get() == &r && c.version == r.MeshVersion() && c.vertexCount == r.vertices.size() &&
                c.indexCount == r.triangles.size();
    // An edit is noticed by its version or counts, not by comparing vertices. The mesh assignment
    // swaps, so the old buffers are freed with the temporary.
    if (!same) {
        c.owner = Ref<MeshRenderer>(&r);
        c.version = r.MeshVersion();
        c.vertexCount = r.vertices.size();
        c.indexCount = r.triangles.size();
        c.mesh = GpuMesh(primitive::FromTriangles(r.vertices, r.triangles));
    }
    return &c.mesh;
}

const GpuMesh* MeshCache::Get(const MeshRenderer& r, Vec3& scale) {
    scale = r.size;
    switch (r.shape) {
        case MeshShape::Custom: scale = Vec3::One(); return CustomMesh(r);
        case MeshShape::Capsule: {
            // Round ends: the mesh is made as tall as the size's height over its width, and then
            // scaled evenly in height.
            float width = std::max(std::fabs(r.size.x), std::fabs(r.size.z));
            if (width <= 0) return nullptr;
            // Size (2, 5, 1) has width 2 and height 2.5, so mesh 250 is used with scale.y 5 / 2.5
            // = 2. A size flatter than its width uses mesh 100, a sphere, squashed in y.
            float height = std::max(1.0f, std::fabs(r.size.y) / width);
            int centi = static_cast<int>(std::lround(height * 100.0f));
            scale.y = r.size.y / (static_cast<float>(centi) / 100.0f);
            return &CapsuleOfHeight(centi);
        }
        default: return &Primitive(r.shape);
    }
}

void MeshCache::Prune() {
    std::erase_if(custom_, [](const auto& kv) { return !kv.second.owner || kv.second.owner.Get() != kv.first; });
}

}  // namespace isles
