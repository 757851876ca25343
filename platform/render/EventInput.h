#pragma once
// Turns the window's SDL events into the scene's Input: keys, the mouse as the primary pointer
// and fingers as touches, in screen pixels from the top-left corner. Events arrive between
// frames; Deliver hands the frame's state to the scene, FrameDone ages the touches.
//
// A finger that goes down and up between two frames still shows as Began in one frame and as
// Ended in the next, so a quick tap is never lost. Mouse events SDL makes up from touches are
// ignored (the finger already counts).
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/input/Input.h"

namespace isles {

class EventInput {
public:
    // Applies one event (window size in pixels, for turning finger positions into pixels).
    void Handle(const SDL_Event& e, Input& in, Vec2 windowSize);
    // Before the frame runs: the touches of this frame.
    void Deliver(Input& in);
    // After the frame ran.
    void FrameDone();
    // Lets go of every key, the button and all fingers (the window lost focus or the game paused).
    void ReleaseAll(Input& in);
    // A new scene brings a new, empty Input: the keys still held are pressed into it.
    void Adopt(Input& in);

private:
    struct Finger {
        int64_t sdlId;
        Touch touch;
        bool endNextFrame = false;
    };
    Finger* FindFinger(int64_t sdlId);
    int FreeFingerId() const;

    std::set<std::string> held_;
    std::vector<Finger> fingers_;
};

}  // namespace isles
