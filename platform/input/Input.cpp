/*
 * Turns the driver's key and button events into held state plus one-frame edges; a press and
 * release within one frame leave both edges set, though the key no longer reads as held.
 */
#include "platform/input/Input.h"

namespace isles {

void Input::BeginFrame() {
    down_.clear();
    up_.clear();
    buttonDown_ = buttonUp_ = false;
}

// Pressing a key that is already held makes no new edge.
void Input::PressKey(std::string_view key) {
    if (held_.count(key)) return;
    held_.emplace(key);
    down_.emplace(key);
}

void Input::ReleaseKey(std::string_view key) {
    auto it = held_.find(key);
    if (it == held_.end()) return;
    held_.erase(it);
    up_.emplace(key);
}

void Input::SetPointerButton(bool down) {
    if (down && !buttonHeld_) buttonDown_ = true;
    if (!down && buttonHeld_) buttonUp_ = true;
    buttonHeld_ = down;
}

bool Input::GetKey(std::string_view key) const { return held_.count(key) > 0; }
bool Input::GetKeyDown(std::string_view key) const { return down_.count(key) > 0; }
bool Input::GetKeyUp(std::string_view key) const { return up_.count(key) > 0; }

}  // namespace isles
