/*
 * Turns SDL key, mouse and finger events into the state of an Input, so that a press and release
 * arriving within one frame are both seen. Keys and the mouse go to the Input at once, while
 * fingers gather in a list that Deliver hands over whole. An event that would overwrite a change
 * not yet seen waits in later_. Deliver must run before FrameDone, which drops ended fingers and
 * replays the waiting events.
 */
#include "platform/render/EventInput.h"

#include <algorithm>

#include "platform/render/KeyNames.h"

namespace isles {

EventInput::Finger* EventInput::FindFinger(int64_t sdlId) {
    for (auto& f : fingers_)
        if (f.sdlId == sdlId) return &f;
    return nullptr;
}

// Takes the lowest id not in use: with 0 and 2 taken, it gives 1.
int EventInput::FreeFingerId() const {
    for (int id = 0;; ++id)
        if (std::none_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.touch.fingerId == id; }))
            return id;
}

void EventInput::Handle(const SDL_Event& e, Input& in, Vec2 size) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: HandleKey(e, in); break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: HandleMouse(e, in); break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: HandleFinger(e, size); break;
        default: break;
    }
}

void EventInput::HandleKey(const SDL_Event& e, Input& in) {
    if (e.key.repeat) return;
    std::string name = KeyName(e.key.keysym.sym);
    if (name.empty()) return;
    if (e.type == SDL_KEYDOWN) {
        held_.insert(name);
        in.PressKey(name);
    } else {
        held_.erase(name);
        in.ReleaseKey(name);
    }
}

void EventInput::HandleMouse(const SDL_Event& e, Input& in) {
    bool motion = e.type == SDL_MOUSEMOTION;
    // SDL also reports touches as mouse events; these are dropped, as HandleFinger already handles
    // the touch.
    if ((motion ? e.motion.which : e.button.which) == SDL_TOUCH_MOUSEID) return;
    if (!motion && e.button.button != SDL_BUTTON_LEFT) return;
    // After a button change even motion waits, so the pointer stays where the click happened and
    // the order is kept.
    if (buttonChangedThisFrame_) {
        later_.push_back(e);
        return;
    }
    if (motion) {
        in.SetPointerPosition({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
        return;
    }
    in.SetPointerPosition({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
    in.SetPointerButton(e.type == SDL_MOUSEBUTTONDOWN);
    buttonChangedThisFrame_ = true;
}

void EventInput::HandleFinger(const SDL_Event& e, Vec2 size) {
    // SDL gives finger positions as fractions of the window: 0.5 across a width of 800 becomes
    // 400.
    Vec2 p{e.tfinger.x * size.x, e.tfinger.y * size.y};
    Finger* f = FindFinger(e.tfinger.fingerId);
    if (e.type == SDL_FINGERDOWN) {
        if (!f) fingers_.push_back({e.tfinger.fingerId, {FreeFingerId(), p, TouchPhase::Began}});
        return;  // a second down for a finger already down keeps the first
    }
    if (!f) return;
    if (f->beganThisFrame || f->touch.phase == TouchPhase::Ended) {
        later_.push_back(e);
        return;
    }
    f->touch.position = p;
    f->touch.phase = e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
}

void EventInput::Deliver(Input& in) {
    std::vector<Touch> touches;
    for (auto& f : fingers_) touches.push_back(f.touch);
    in.SetTouches(std::move(touches));
}

void EventInput::FrameDone(Input& in, Vec2 size) {
    std::erase_if(fingers_, [](const Finger& f) { return f.touch.phase == TouchPhase::Ended; });
    for (auto& f : fingers_) {
        f.touch.phase = TouchPhase::Stationary;
        f.beganThisFrame = false;
    }
    buttonChangedThisFrame_ = false;
    // Moved out first, because Handle may put events back into later_ during the loop.
    std::vector<SDL_Event> held = std::move(later_);
    later_.clear();
    for (const SDL_Event& e : held) Handle(e, in, size);
}

void EventInput::ReleaseAll(Input& in) {
    for (auto& k : held_) in.ReleaseKey(k);
    held_.clear();
    in.SetPointerButton(false);
    fingers_.clear();
    later_.clear();
    buttonChangedThisFrame_ = false;
    in.SetTouches({});
}

// Presses the keys still held into the given Input; held_ itself is unchanged.
void EventInput::Adopt(Input& in) {
    for (auto& k : held_) in.PressKey(k);
}

}  // namespace isles
