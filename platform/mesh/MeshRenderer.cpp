/*
 * Checks a custom mesh's triangle list in Awake and logs an error when it can't be drawn; other
 * shapes skip the check.
 */
#include "platform/mesh/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/util/Log.h"

namespace isles {

void MeshRenderer::Awake() {
    if (shape != MeshShape::Custom || HasValidMesh()) return;
    Log::Error("MeshRenderer on '" + gameObject().name + "': custom mesh with " +
               std::to_string(vertices.size()) + " vertices and " + std::to_string(triangles.size()) +
               " triangle indices is not drawable (indices must come in triples naming existing vertices)");
}

// With 4 vertices, indices 0, 1, 2 pass; 0, 1 fail as no triple, and 0, 1, 4 fail because 3 is the
// last vertex.
bool MeshRenderer::HasValidMesh() const {
    if (triangles.empty() || triangles.size() % 3 != 0) return false;
    for (int i : triangles)
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) return false;
    return true;
}

}  // namespace isles
