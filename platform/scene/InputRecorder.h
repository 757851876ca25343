#pragma once
// Writes down what the drivers (input script, bot) do to a scene's input between frames, as
// input-script events that play the same frames back. Per frame, call BeforeDrivers just before
// the drivers run and AfterDrivers just after them (before the tick): what changed in between is
// that frame's input. Recorded: the joystick axes set by SetAxes, held keys, the pointer and its
// button, the touches, slider values, and the buttons clicked through the UI system's
// ClickButton, by object path (with "nth" where several live ones answer to it). What changed
// before a click is written before it, so a slider set and then sold at plays back in that order.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/input/Input.h"
#include "platform/util/Math.h"

namespace isles {

class Button;
class Scene;

class InputRecorder {
public:
    // `runSeconds`: the run's time of this frame, which its events carry.
    void BeforeDrivers(Scene& scene, double runSeconds);
    void AfterDrivers(Scene& scene);
    // {"t": …, action} objects in time order, as InputScript loads them.
    const nlohmann::json& Events() const { return events_; }

private:
    struct SliderValue {
        std::string path;
        size_t nth = 0;
        float value = 0;
        bool operator==(const SliderValue&) const = default;
    };
    struct State {
        bool stick = false;
        Vec2 axes;
        std::set<std::string, std::less<>> keys;
        Vec2 pointer;
        bool button = false;
        std::vector<Vec2> touches;
        std::vector<SliderValue> sliders;
    };
    static State Read(Scene& scene);
    // Emits what differs from the last known state and makes the current one known.
    void Flush(Scene& scene);
    void OnClick(Scene& scene, Button& button, bool done);

    State known_;
    double now_ = 0;
    nlohmann::json events_ = nlohmann::json::array();
};

}  // namespace isles
