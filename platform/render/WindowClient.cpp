/*
 * Connects the window's events, the scene host and the drawing layers into one frame loop.
 * PollEvents sorts events into quitting, window changes, control keys and game input; Step
 * delivers the input, ticks the scene and draws the result. Pausing stops delivery and ticks but
 * not drawing, so the overlay still appears. The current scene is fetched from the host where
 * needed, since it can be absent or change during a tick.
 */
#include "platform/render/WindowClient.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/render/KeyNames.h"
#include "platform/util/Log.h"

namespace isles {

// The painter takes the sprite cache and the layer's font, so both members must stay declared
// before it in the class; members are built in declaration order.
WindowClient::WindowClient(GameWindow& window, SceneHost& host, InputScript* script, Options options)
    : window_(window), host_(host), script_(script), options_(options), painter_(sprites_, imgui_.Font()) {}

bool WindowClient::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    return !quit_;
}

void WindowClient::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
        quit_ = true;
        return;
    }
    if (e.type == SDL_WINDOWEVENT) {
        HandleWindowEvent(e.window);
        return;
    }
    // Comes before the pause check so that Escape can also resume.
    if (HandleControlKey(e)) return;
    if (paused_) {
        // SDL can also report a touch as a mouse press; that copy is ignored, leaving the finger
        // event to count.
        bool press = e.type == SDL_FINGERDOWN || (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID);
        if (press) SetPaused(false);  // the resuming tap is not also a tap in the game
        return;
    }
    if (Scene* scene = host_.Current()) events_.Handle(e, scene->GetInput(), window_.Size());
}

void WindowClient::HandleWindowEvent(const SDL_WindowEvent& e) {
    if (e.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
    bool away = e.event == SDL_WINDOWEVENT_FOCUS_LOST || e.event == SDL_WINDOWEVENT_MINIMIZED ||
                e.event == SDL_WINDOWEVENT_HIDDEN;
    if (away && options_.pauseWhenUnfocused) SetPaused(true);
}

bool WindowClient::HandleControlKey(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return false;
    std::string name = KeyName(e.key.keysym.sym);
    if (name != "escape" && name != "f12") return false;
    // Key repeats are ignored, or holding Escape would keep switching the pause. Repeats and
    // releases still return true, so the game sees no part of these keys.
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        if (name == "escape") SetPaused(!paused_);
        else screenshotAsked_ = true;
    }
    return true;
}

void WindowClient::SetPaused(bool paused) {
    // Losing focus and being minimised can both arrive; the second call ends here, so onPause runs
    // once per pause.
    if (paused == paused_) return;
    paused_ = paused;
    Scene* scene = host_.Current();
    if (!paused || !scene) return;
    if (options_.onPause) options_.onPause(*scene);
    // Nothing stays held through a pause, and no press or release left over from before it
    // reaches the game when it resumes.
    Input& in = scene->GetInput();
    events_.ReleaseAll(in);
    in.BeginFrame();
}

void WindowClient::Step(float dt) {
    Scene* scene = host_.Current();
    if (!scene) return;
    Input& in = scene->GetInput();
    // Another Input address means another scene's input, which the event handler must adopt before
    // delivering to it.
    if (&in != adopted_) {
        events_.Adopt(in);
        adopted_ = &in;
    }
    Vec2 size = window_.Size();
    in.SetScreenSize(size.x, size.y);
    if (!paused_) {
        // Events, script and beforeTick write the input in this order, so later ones can build on
        // earlier ones. The script gets the time before this tick, starting at 0.
        events_.Deliver(in);
        if (script_) script_->Apply(*scene, runSeconds_);
        if (options_.beforeTick) options_.beforeTick(*scene);
        host_.Tick(dt);
        runSeconds_ += dt;
        // Tick may have changed the current scene, so it is fetched again instead of using the
        // earlier pointer.
        if (Scene* now = host_.Current()) events_.FrameDone(now->GetInput(), size);
    }
    Draw(dt);
    // Taken after drawing and before the caller presents, while the back buffer holds the new
    // frame with its UI.
    if (screenshotAsked_) {
        screenshotAsked_ = false;
        WriteScreenshot();
    }
}

void WindowClient::Draw(float dt) {
    Scene* scene = host_.Current();
    if (!scene) return;
    int fw = 0, fh = 0;
    window_.DrawableSize(fw, fh);
    Vec2 size = window_.Size();
    world_.Draw(*scene, fw, fh);
    // Framebuffer pixels per window unit: 2560 pixels for a width of 1280 gives 2. A size of zero
    // falls back to 1.
    Vec2 scale{size.x > 0 ? static_cast<float>(fw) / size.x : 1.0f, size.y > 0 ? static_cast<float>(fh) / size.y : 1.0f};
    imgui_.BeginFrame(size, scale, dt);
    painter_.Paint(*scene, imgui_.DrawList());
    if (paused_) painter_.PaintPaused(imgui_.DrawList(), size);
    imgui_.EndFrame();
}

ScreenImage WindowClient::Capture() const {
    int fw = 0, fh = 0;
    window_.DrawableSize(fw, fh);
    return ScreenImage::ReadFramebuffer(fw, fh);
}

void WindowClient::WriteScreenshot() const {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "-%Y%m%d-%H%M%S.png", std::localtime(&now));
    // The prefix may name a folder, made on the first shot; shots within one second are numbered.
    std::string name = options_.screenshotPrefix + stamp;
    std::filesystem::path folder = std::filesystem::path(name).parent_path();
    // With an error code these calls do not throw; a folder that cannot be made shows up as a
    // failed write below.
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    // Cuts the four characters of ".png" so that the number, starting at 2, goes before the
    // extension.
    std::string base = name.substr(0, name.size() - 4);
    for (int n = 2; std::filesystem::exists(name, ec); ++n) name = base + "-" + std::to_string(n) + ".png";
    if (Capture().WritePng(name)) Log::Info("screenshot written to " + name);
    else Log::Error("cannot write the screenshot " + name);
}

}  // namespace isles
