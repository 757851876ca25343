#include "platform/render/EventInput.h"

#include <algorithm>

#include "platform/render/KeyNames.h"

namespace isles {

EventInput::Finger* EventInput::FindFinger(int64_t sdlId) {
    for (auto& f : fingers_)
        if (f.sdlId == sdlId) return &f;
    return nullptr;
}

int EventInput::FreeFingerId() const {
    for (int id = 0;; ++id)
        if (std::none_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.touch.fingerId == id; }))
            return id;
}

void EventInput::Handle(const SDL_Event& e, Input& in, Vec2 size) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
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
            return;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            in.SetPointerPosition({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            in.SetPointerPosition({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            in.SetPointerButton(e.type == SDL_MOUSEBUTTONDOWN);
            return;
        default: break;
    }
    if (e.type != SDL_FINGERDOWN && e.type != SDL_FINGERMOTION && e.type != SDL_FINGERUP) return;
    Vec2 p{e.tfinger.x * size.x, e.tfinger.y * size.y};
    Finger* f = FindFinger(e.tfinger.fingerId);
    if (e.type == SDL_FINGERDOWN) {
        if (f) return;  // a second down for a finger already down: keep the first
        fingers_.push_back({e.tfinger.fingerId, {FreeFingerId(), p, TouchPhase::Began}});
        return;
    }
    if (!f) return;
    f->touch.position = p;
    if (e.type == SDL_FINGERMOTION) {
        if (f->touch.phase != TouchPhase::Began) f->touch.phase = TouchPhase::Moved;
    } else if (f->touch.phase == TouchPhase::Began) {
        f->endNextFrame = true;
    } else {
        f->touch.phase = TouchPhase::Ended;
    }
}

void EventInput::Deliver(Input& in) {
    std::vector<Touch> touches;
    for (auto& f : fingers_) touches.push_back(f.touch);
    in.SetTouches(std::move(touches));
}

void EventInput::FrameDone() {
    std::erase_if(fingers_, [](const Finger& f) { return f.touch.phase == TouchPhase::Ended; });
    for (auto& f : fingers_) {
        f.touch.phase = f.endNextFrame ? TouchPhase::Ended : TouchPhase::Stationary;
        f.endNextFrame = false;
    }
}

void EventInput::ReleaseAll(Input& in) {
    for (auto& k : held_) in.ReleaseKey(k);
    held_.clear();
    in.SetPointerButton(false);
    fingers_.clear();
    in.SetTouches({});
}

void EventInput::Adopt(Input& in) {
    for (auto& k : held_) in.PressKey(k);
}

}  // namespace isles
