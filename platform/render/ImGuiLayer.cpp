#include "platform/render/ImGuiLayer.h"

#include <filesystem>

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include "platform/render/Gl.h"

namespace isles {

namespace {

// Labels are drawn large (HUD amounts, panel titles), so the font is rasterised big and scaled
// down; the built-in bitmap font stays as the fallback when the system has no DejaVu.
constexpr float kFontPixels = 48.0f;
const char* kFontFiles[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

}  // namespace

ImGuiLayer::ImGuiLayer() {
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    for (const char* f : kFontFiles) {
        if (!std::filesystem::exists(f)) continue;
        font_ = io.Fonts->AddFontFromFileTTF(f, kFontPixels);
        if (font_) break;
    }
    if (!font_) font_ = io.Fonts->AddFontDefault();
    ImGui_ImplOpenGL3_Init(kGlslVersion);
}

ImGuiLayer::~ImGuiLayer() {
    ImGui::SetCurrentContext(context_);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(context_);
}

void ImGuiLayer::BeginFrame(Vec2 size, Vec2 scale, float dt) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(size.x, size.y);
    io.DisplayFramebufferScale = ImVec2(scale.x, scale.y);
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
}

ImDrawList* ImGuiLayer::DrawList() const { return ImGui::GetBackgroundDrawList(); }

void ImGuiLayer::EndFrame() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace isles
