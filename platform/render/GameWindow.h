#pragma once
// The SDL window with its OpenGL 3.3 core context (OpenGL ES 3.0, that is WebGL 2, in the browser,
// where the window is the page's canvas). Resizable; works under X11, Wayland and SDL's offscreen
// driver (no display at all), where Mesa renders in software.
#include <string>

#include "platform/util/Math.h"

struct SDL_Window;

namespace isles {

class GameWindow {
public:
    struct Options {
        std::string title;
        int width = 540;
        int height = 960;
        bool vsync = false;  // the client caps its frame rate itself
    };

    GameWindow() = default;
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // False with the reason in `error` when SDL, the window or the context cannot be made.
    bool Open(const Options& options, std::string& error);
    bool IsOpen() const { return window_ != nullptr; }

    // Size in the window's own units (what pointer events use) and in framebuffer pixels.
    Vec2 Size() const;
    void DrawableSize(int& width, int& height) const;
    void Swap();

    SDL_Window* Handle() const { return window_; }
    void* Context() const { return context_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool sdlStarted_ = false;
};

}  // namespace isles
