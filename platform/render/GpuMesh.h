#pragma once
// A mesh uploaded to the GPU: vertex array, vertex and index buffers. Needs a current GL context
// to create, draw and free; move-only.
#include <cstdint>

#include "platform/render/PrimitiveMesh.h"

namespace isles {

class GpuMesh {
public:
    GpuMesh() = default;
    explicit GpuMesh(const MeshData& data);
    ~GpuMesh();
    GpuMesh(GpuMesh&& o) noexcept { Swap(o); }
    GpuMesh& operator=(GpuMesh&& o) noexcept {
        Swap(o);
        return *this;
    }
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void Draw() const;
    bool Empty() const { return count_ == 0; }

private:
    void Swap(GpuMesh& o) noexcept;

    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
    int count_ = 0;
};

}  // namespace isles
