#pragma once
// Turns the window's SDL events into the scene's Input: keys, the mouse as the primary pointer
// and fingers as touches, in screen pixels from the top-left corner. Events arrive between
// frames; Deliver hands the frame's touches to the scene, FrameDone ages them.
//
// A frame sees at most one press or release of the mouse button and of each finger: whatever
// the pointer or that finger did after it waits for the next frame. So a press lands where it
// happened even when the drag that followed came in the same frame, and a tap shorter than a
// frame shows as Began in one frame and Ended in the next. Mouse events SDL makes up from
// touches are ignored (the finger already counts).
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
    // After the frame ran: touches age, and the events held back for this frame are applied.
    void FrameDone(Input& in, Vec2 windowSize);
    // Lets go of every key, the button and all fingers (the game paused).
    void ReleaseAll(Input& in);
    // A new scene brings a new, empty Input: the keys still held are pressed into it.
    void Adopt(Input& in);

private:
    struct Finger {
        int64_t sdlId;
        Touch touch;
        bool beganThisFrame = true;
    };
    void HandleKey(const SDL_Event& e, Input& in);
    void HandleMouse(const SDL_Event& e, Input& in);
    void HandleFinger(const SDL_Event& e, Vec2 windowSize);
    Finger* FindFinger(int64_t sdlId);
    int FreeFingerId() const;

    std::set<std::string> held_;
    std::vector<Finger> fingers_;
    std::vector<SDL_Event> later_;
    bool buttonChangedThisFrame_ = false;
};

}  // namespace isles
