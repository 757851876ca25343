#pragma once
// Draws the scene's world through its main camera: every shown MeshRenderer (opaque ones first,
// then see-through ones from far to near) and every shown LineRenderer, lit by the scene's sun.
// Needs a current GL context.
#include <optional>

#include "platform/render/MeshCache.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/ViewProjection.h"

namespace isles {

class Scene;
class LineRenderer;

class WorldRenderer {
public:
    WorldRenderer();
    // Clears the framebuffer to the scene's background and draws; empty when no camera shows.
    std::optional<ViewProjection> Draw(Scene& scene, int framebufferWidth, int framebufferHeight);

private:
    struct Item {
        const MeshRenderer* renderer;
        float distance;
    };
    void DrawMesh(const MeshRenderer& r, const ViewProjection& vp);
    void DrawLine(const LineRenderer& line, const ViewProjection& vp);
    void SetCommon(const glm::mat4& model, const ViewProjection& vp, Color color, bool lit, bool twoSided);

    ShaderProgram shader_;
    MeshCache meshes_;
    int uMvp_, uModel_, uColor_, uSun_, uAmbient_, uLit_, uTwoSided_;
};

}  // namespace isles
