/*
 * Finds a frame's input by comparing two snapshots: BeforeDrivers stores one in known_, and Flush
 * compares the present state with it and appends an event for each difference. Clicks arrive in
 * between through the UI system's listener, once before the click acts and once after. The events
 * carry now_, so BeforeDrivers must come first in each frame.
 */
#include "platform/scene/InputRecorder.h"

#include "platform/scene/InputScript.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneDump.h"
#include "platform/ui/Button.h"
#include "platform/ui/OnScreenJoystick.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"

namespace isles {

using nlohmann::json;

static json Pair(Vec2 v) { return json::array({v.x, v.y}); }

// The path of a widget and its place among the live, shown widgets of its kind that the same path
// names, as the input script looks it up.
template <class W>
static std::pair<std::string, size_t> PathOf(Scene& scene, W& widget) {
    std::string path = ObjectPath(widget.gameObject());
    size_t nth = 0;
    for (W* w : FindObjectsOfType<W>(scene)) {
        if (w == &widget) break;
        // Counts the earlier matches only: the first widget gets 0, the third 2.
        nth += PathNames(w->gameObject(), path);
    }
    return {std::move(path), nth};
}

InputRecorder::State InputRecorder::Read(Scene& scene) {
    State s;
    if (OnScreenJoystick* stick = FindObjectOfType<OnScreenJoystick>(scene)) {
        s.stick = true;
        s.axes = stick->ScriptAxes();
    }
    const Input& in = scene.GetInput();
    s.keys = in.HeldKeys();
    s.pointer = in.mousePosition();
    s.button = in.GetMouseButton();
    for (const Touch& t : in.touches()) s.touches.push_back(t.position);
    for (Slider* slider : FindObjectsOfType<Slider>(scene)) {
        auto [path, nth] = PathOf(scene, *slider);
        s.sliders.push_back({std::move(path), nth, slider->value()});
    }
    return s;
}

void InputRecorder::BeforeDrivers(Scene& scene, double runSeconds) {
    now_ = runSeconds;
    // Set every frame: the scene may have been replaced by one at the same address.
    if (auto* ui = scene.Service<UiSystem>())
        ui->SetClickListener([this, &scene](Button& b, bool done) { OnClick(scene, b, done); });
    // A fresh baseline leaves out whatever the tick changed since the last frame, such as a slider
    // moved by the game.
    known_ = Read(scene);
}

void InputRecorder::AfterDrivers(Scene& scene) { Flush(scene); }

void InputRecorder::OnClick(Scene& scene, Button& button, bool done) {
    if (done) {  // what the click itself changed is not the driver's doing
        // Taking the new state as known keeps the click's effects out of the events; playing the
        // click back will cause them again.
        known_ = Read(scene);
        return;
    }
    Flush(scene);
    auto [path, nth] = PathOf(scene, button);
    json e{{"t", now_}, {"click", path}};
    if (nth) e["nth"] = nth;
    events_.push_back(std::move(e));
}

void InputRecorder::Flush(Scene& scene) {
    const State now = Read(scene);
    const State& was = known_;
    auto event = [&](const char* action, json value) {
        events_.push_back({{"t", now_}, {action, std::move(value)}});
    };
    // A joystick that has just appeared is recorded even with its axes at rest, as there is no
    // earlier value to compare with.
    if (now.stick && (!was.stick || !(now.axes == was.axes))) event("joystick", Pair(now.axes));
    // Releases go before presses: changing from A to D gives keyUp A, then keyDown D.
    for (const std::string& k : was.keys)
        if (!now.keys.count(k)) event("keyUp", k);
    for (const std::string& k : now.keys)
        if (!was.keys.count(k)) event("keyDown", k);
    if (!(now.pointer == was.pointer) || now.button != was.button)
        events_.push_back({{"t", now_}, {"pointer", Pair(now.pointer)}, {"button", now.button}});
    // The full list is written at each change, so an empty one records that the last touch ended.
    if (now.touches != was.touches) {
        json list = json::array();
        for (Vec2 p : now.touches) list.push_back(Pair(p));
        event("touches", std::move(list));
    }
    for (const SliderValue& s : now.sliders) {
        bool same = false;
        // Path, place and value must all match. A slider whose place moved from 1 to 0 because
        // another went away is therefore written again with its old value.
        for (const SliderValue& o : was.sliders) same = same || s == o;
        if (same) continue;
        json e{{"t", now_}, {"slider", s.path}, {"value", s.value}};
        if (s.nth) e["nth"] = s.nth;
        events_.push_back(std::move(e));
    }
    // Makes a second Flush in the same frame, after a click, write only what changed since this
    // one.
    known_ = now;
}

}  // namespace isles
