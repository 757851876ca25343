#pragma once
// Input state for one frame, set by the driver (window client, input script, bot or test) before
// the frame runs, and polled by components. Keys are named in lower case: "a" … "z", "0" … "9",
// "left", "right", "up", "down", "space", "escape", "return", "f12".
// Pointer and touch positions are screen pixels, origin at the top-left corner, y down.
// Developer keys (shortcuts that grant or trigger things for testing) answer only when the driver
// turned them on; they are off by default, so a player's key press never reaches them.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/Math.h"

namespace isles {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Driver side. BeginFrame forgets the edges (went down / went up) of the previous frame.
    void BeginFrame();
    void PressKey(std::string_view key);
    void ReleaseKey(std::string_view key);
    void SetPointerPosition(Vec2 p) { pointer_ = p; }
    void SetPointerButton(bool down);
    void SetTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
    void SetScreenSize(float width, float height) { screenW_ = width; screenH_ = height; }
    void SetDeveloperKeys(bool on) { developerKeys_ = on; }

    // Component side.
    bool GetKey(std::string_view key) const;
    bool GetKeyDown(std::string_view key) const;  // went down this frame
    bool GetKeyUp(std::string_view key) const;
    // A developer key went down this frame, and developer keys are on.
    bool GetDeveloperKeyDown(std::string_view key) const { return developerKeys_ && GetKeyDown(key); }
    bool DeveloperKeys() const { return developerKeys_; }
    bool GetMouseButton() const { return buttonHeld_; }
    bool GetMouseButtonDown() const { return buttonDown_; }
    bool GetMouseButtonUp() const { return buttonUp_; }
    Vec2 mousePosition() const { return pointer_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_.at(static_cast<size_t>(i)); }
    const std::vector<Touch>& touches() const { return touches_; }
    float screenWidth() const { return screenW_; }
    const std::set<std::string, std::less<>>& HeldKeys() const { return held_; }
    float screenHeight() const { return screenH_; }

private:
    std::set<std::string, std::less<>> held_, down_, up_;
    Vec2 pointer_;
    bool buttonHeld_ = false, buttonDown_ = false, buttonUp_ = false;
    std::vector<Touch> touches_;
    float screenW_ = 1080, screenH_ = 1920;
    bool developerKeys_ = false;
};

}  // namespace isles
