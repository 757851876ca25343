#pragma once
// Dear ImGui as a 2D painter over the world: a context, a font and the OpenGL 3 backend. The
// client draws everything into the background draw list between BeginFrame and EndFrame; no ImGui
// windows or widgets are used, so ImGui never needs the input events.
#include "platform/util/Math.h"

struct ImDrawList;
struct ImFont;
struct ImGuiContext;

namespace isles {

class ImGuiLayer {
public:
    ImGuiLayer();  // needs a current GL context
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // `size` in window units; `framebufferScale` framebuffer pixels per unit.
    void BeginFrame(Vec2 size, Vec2 framebufferScale, float dt);
    ImDrawList* DrawList() const;
    ImFont* Font() const { return font_; }
    void EndFrame();

private:
    ImGuiContext* context_ = nullptr;
    ImFont* font_ = nullptr;
};

}  // namespace isles
