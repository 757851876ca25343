#pragma once
// A script of timed inputs played into a scene, so a headless run can be driven exactly.
// JSON: {"events": [ {"t": seconds, <one action>}, ... ]}, times in seconds of real time since
// the run began, events applied at the first frame whose start time reaches them, in file order.
// Actions:
//   {"joystick": [x, y]}                  axes of the on-screen joystick, held until changed
//   {"key": "a"}                          press now, release on the next frame
//   {"keyDown": "a"} / {"keyUp": "a"}     hold and release
//   {"click": "Button_Claim"}             click the first live, shown button of that object name
//                                         (or path "Panel/Button_Claim"); with "nth": k the
//                                         k-th (from 0) of those in creation order
//   {"slider": "Slider_Exchange", "value": 12}   set a slider as a drag would (listeners told);
//                                         found like a button, "nth" too
//   {"pointer": [x, y], "button": true}   primary pointer position (screen pixels) and button
//   {"touches": [[x, y], ...]}            the touches held this frame ([] lifts them)
//   {"log": "text"}                       writes a line to the log (handy in long scripts)
// Events are read through a field list (ScriptEvent), like a component: a wrong type, a number
// out of its range (joystick axes -1..1, "t" 0..10^6 s) or an unknown key is reported with its
// path. The same format records and replays play sessions.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Reflect.h"
#include "platform/util/Math.h"

namespace isles {

class GameObject;
class Scene;

// One event of a script. "t" is required and one action at least; "button" goes with a pointer,
// "nth" with a click or a slider, "value" with a slider.
struct ScriptEvent {
    std::optional<double> t;
    std::optional<Vec2> joystick;
    std::optional<std::string> key, keyDown, keyUp;
    std::optional<std::string> click, slider;
    std::optional<float> value;
    std::optional<int> nth;
    std::optional<Vec2> pointer;
    std::optional<bool> button;
    std::optional<std::vector<Vec2>> touches;
    std::optional<std::string> log;

    void Reflect(Archive& ar);
    int ActionCount() const;
};

// Whether `path` names the object as a script names it: its whole path, or the end of it after a '/'.
bool PathNames(const GameObject& go, const std::string& path);

class InputScript {
public:
    // Returns problems with their JSON paths; an empty list means the script is good.
    std::vector<std::string> Load(const nlohmann::json& doc, const std::string& sourceName);
    std::vector<std::string> LoadFile(const std::string& path);

    // Applies every event due by `runSeconds` (the start time of the coming frame).
    void Apply(Scene& scene, double runSeconds);
    bool Finished() const { return next_ >= events_.size(); }
    size_t EventCount() const { return events_.size(); }

private:
    void Run(Scene& scene, const ScriptEvent& e);

    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
    std::vector<std::string> releaseNextFrame_;
};

}  // namespace isles
