#pragma once
// The game in a window: events in, one frame of the scene, the world and its UI drawn. Pauses when
// the window loses focus or is minimised and on Escape (the scene then gets no frames at all, so
// its routines and tweens stand still, and a "Paused" overlay shows); Escape, a click or a tap
// resumes. F12 writes a screenshot into the working folder.
//
// The caller runs the loop: PollEvents, Step, then Capture if it wants the picture, then Present.
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/render/EventInput.h"
#include "platform/render/GameWindow.h"
#include "platform/render/ImGuiLayer.h"
#include "platform/render/ScreenImage.h"
#include "platform/render/SpriteTextures.h"
#include "platform/render/UiPainter.h"
#include "platform/render/WorldRenderer.h"
#include "platform/scene/InputScript.h"
#include "platform/scene/SceneHost.h"

namespace isles {

class WindowClient {
public:
    struct Options {
        bool pauseWhenUnfocused = true;  // off for automated runs, which never get the focus
        // F12 writes PREFIX-DATE-TIME.png (PREFIX-DATE-TIME-2.png … within one second); a folder in
        // the prefix is made when needed.
        std::string screenshotPrefix = "screenshot";
        // Runs before each tick, after the events and the script: where a bot sets its input.
        std::function<void(Scene&)> beforeTick;
        // Runs when the game pauses (Escape, focus loss, minimising), before the pause shows.
        std::function<void(Scene&)> onPause;
    };

    WindowClient(GameWindow& window, SceneHost& host, InputScript* script, Options options);
    WindowClient(GameWindow& window, SceneHost& host) : WindowClient(window, host, nullptr, Options{}) {}

    // Handles every waiting event; false once the window was closed.
    bool PollEvents();
    void HandleEvent(const SDL_Event& e);
    // One frame of `realSeconds` for the scene (none while paused), then draws into the back buffer.
    void Step(float realSeconds);
    ScreenImage Capture() const;
    void Present() { window_.Swap(); }

    bool Paused() const { return paused_; }
    void SetPaused(bool paused);
    bool QuitRequested() const { return quit_; }
    // Real seconds the scene has run (what input scripts are timed by).
    double RunSeconds() const { return runSeconds_; }

private:
    void HandleWindowEvent(const SDL_WindowEvent& e);
    bool HandleControlKey(const SDL_Event& e);
    void Draw(float realSeconds);
    void WriteScreenshot() const;

    GameWindow& window_;
    SceneHost& host_;
    InputScript* script_;
    Options options_;
    WorldRenderer world_;
    ImGuiLayer imgui_;
    SpriteTextures sprites_;
    UiPainter painter_;
    EventInput events_;
    Input* adopted_ = nullptr;
    double runSeconds_ = 0;
    bool paused_ = false;
    bool quit_ = false;
    bool screenshotAsked_ = false;
};

}  // namespace isles
