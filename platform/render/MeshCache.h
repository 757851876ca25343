#pragma once
// GPU meshes for what MeshRenderers show: one shared mesh per primitive (capsules per rounded
// proportion) and one per renderer with a custom mesh, rebuilt when its data changes and dropped
// when the renderer is gone. Needs a current GL context.
#include <map>
#include <memory>

#include "platform/core/Object.h"
#include "platform/mesh/MeshRenderer.h"
#include "platform/render/GpuMesh.h"

namespace isles {

class MeshCache {
public:
    // The mesh to draw and the scale that takes its unit space to the renderer's `size`; null
    // when there is nothing drawable.
    const GpuMesh* Get(const MeshRenderer& r, Vec3& scale);
    // Forgets custom meshes of renderers that no longer exist; once a frame.
    void Prune();

private:
    struct Custom {
        Ref<MeshRenderer> owner;
        unsigned version = 0;
        size_t vertexCount = 0, indexCount = 0;
        GpuMesh mesh;
    };
    const GpuMesh& Primitive(MeshShape shape);
    const GpuMesh& CapsuleOfHeight(int centiHeight);
    const GpuMesh* CustomMesh(const MeshRenderer& r);

    std::map<MeshShape, GpuMesh> primitives_;
    std::map<int, GpuMesh> capsules_;
    std::map<const MeshRenderer*, Custom> custom_;
};

}  // namespace isles
