/*
 * Turns a scene into GL draw calls with one shader program. Draw clears the framebuffer, finds the
 * camera, sorts the shown meshes into opaque and see-through lists, and hands them to DrawMesh,
 * then the lines to DrawLine; both set their uniforms through SetCommon. GL state carries over
 * from step to step, so the program must be in use before a uniform is set.
 */
#include "platform/render/WorldRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/Gl.h"
#include "platform/render/LineMesh.h"
#include "platform/render/MainCamera.h"
#include "platform/render/WorldLook.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Camera.h"
#include "platform/ui/LineRenderer.h"

namespace isles {

namespace {

// The inverse transpose keeps normals perpendicular to their surface under uneven scale, where the
// model matrix alone would tilt them.
const char* kVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat4 uModel;
out vec3 vNormal;
void main() {
    gl_Position = uMvp * vec4(aPosition, 1.0);
    vNormal = transpose(inverse(mat3(uModel))) * aNormal;
}
)";

// uSun points the way the light travels, hence the minus sign. With uAmbient 0.3, a face with d =
// 0.5 gets 0.3 + 0.7 * 0.5 = 0.65 of its colour, and a one-sided face turned away keeps 0.3.
const char* kFragment = R"(in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uSun;
uniform float uAmbient;
uniform int uLit;
uniform int uTwoSided;
out vec4 fragColor;
void main() {
    vec3 c = uColor.rgb;
    if (uLit != 0) {
        float d = dot(normalize(vNormal), -uSun);
        if (uTwoSided != 0) d = abs(d);
        c *= uAmbient + (1.0 - uAmbient) * max(d, 0.0);
    }
    fragColor = vec4(c, uColor.a);
}
)";

bool Shown(const Behaviour& b) { return b.IsActiveAndEnabled() && !b.IsDestroying(); }

}  // namespace

WorldRenderer::WorldRenderer() : shader_(kVertex, kFragment) {
    uMvp_ = shader_.Uniform("uMvp");
    uModel_ = shader_.Uniform("uModel");
    uColor_ = shader_.Uniform("uColor");
    uSun_ = shader_.Uniform("uSun");
    uAmbient_ = shader_.Uniform("uAmbient");
    uLit_ = shader_.Uniform("uLit");
    uTwoSided_ = shader_.Uniform("uTwoSided");
}

void WorldRenderer::SetCommon(const glm::mat4& model, const ViewProjection& vp, Color color, bool lit,
                              bool twoSided) {
    glm::mat4 mvp = vp.viewProjection * model;
    glUniformMatrix4fv(uMvp_, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(model));
    glUniform4f(uColor_, color.r, color.g, color.b, color.a);
    glUniform1i(uLit_, lit ? 1 : 0);
    glUniform1i(uTwoSided_, twoSided ? 1 : 0);
}

void WorldRenderer::DrawMesh(const MeshRenderer& r, const ViewProjection& vp) {
    Vec3 scale;
    const GpuMesh* mesh = meshes_.Get(r, scale);
    if (!mesh || mesh->Empty()) return;
    glm::mat4 model = WorldMatrix(r.transform());
    // The scale is multiplied on last and so reaches the vertices first: the centre offset is in
    // the object's own units and is not stretched by the mesh's size.
    model = glm::translate(model, ToGlm(r.center));
    model = glm::scale(model, ToGlm(scale));
    // Our meshes turn clockwise as seen from outside once on the screen (the world is
    // left-handed); a mirroring scale turns them the other way. Designer meshes have no
    // agreed turn, so both of their sides are drawn.
    bool custom = r.shape == MeshShape::Custom;
    if (custom) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glFrontFace(glm::determinant(glm::mat3(model)) < 0 ? GL_CCW : GL_CW);
    }
    SetCommon(model, vp, r.color, r.lit, custom);
    mesh->Draw();
}

void WorldRenderer::DrawLine(const LineRenderer& line, const ViewProjection& vp) {
    std::vector<Vec3> points = line.points;
    if (!line.useWorldSpace)
        for (Vec3& p : points) p = line.transform().TransformPoint(p);
    // The ribbon depends on the eye, so it is built anew for each draw. Its points are in world
    // space by now, hence the identity model matrix below.
    GpuMesh mesh(RibbonAlong(points, line.width, vp.eye));
    glDisable(GL_CULL_FACE);
    SetCommon(glm::mat4(1.0f), vp, line.color, false, true);
    mesh.Draw();
}

std::optional<ViewProjection> WorldRenderer::Draw(Scene& scene, int width, int height) {
    WorldLook look = WorldLook::FromSettings(scene.Settings());
    glViewport(0, 0, width, height);
    glClearColor(look.background.r, look.background.g, look.background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    meshes_.Prune();
    Camera* camera = MainCameraOf(scene);
    // The clear has already happened, so a scene without a camera still shows its background. The
    // height check also guards the division below.
    if (!camera || !shader_.Valid() || width <= 0 || height <= 0) return std::nullopt;
    ViewProjection vp = ViewProjection::Of(*camera, static_cast<float>(width) / static_cast<float>(height));

    std::vector<Item> opaque, clear;
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>(scene)) {
        if (!Shown(*r)) continue;
        Item item{r, Distance(r->transform().position(), vp.eye)};
        (r->color.a < 1 ? clear : opaque).push_back(item);
    }
    // Blending needs the farther surface drawn first. Objects at equal distance keep the order in
    // which they were found.
    std::stable_sort(clear.begin(), clear.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });

    shader_.Use();
    Vec3 sun = look.sunDirection.Normalized();
    glUniform3f(uSun_, sun.x, sun.y, sun.z);
    glUniform1f(uAmbient_, look.ambient);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    for (const Item& i : opaque) DrawMesh(*i.renderer, vp);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // See-through surfaces are tested against the opaque depth but write none of their own, so one
    // cannot hide another, or a line, drawn after it.
    glDepthMask(GL_FALSE);
    for (const Item& i : clear) DrawMesh(*i.renderer, vp);
    for (LineRenderer* l : FindObjectsOfType<LineRenderer>(scene))
        if (Shown(*l) && l->positionCount() > 1) DrawLine(*l, vp);
    // glClear obeys the depth mask, so leaving it off would stop the next frame's depth clear from
    // working.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(0);
    return vp;
}

}  // namespace isles
