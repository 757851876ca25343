/*
 * Plays a JSON list of timed events into a scene as key, pointer, touch and widget input. Load
 * reads each event through ScriptEvent::Reflect and a JsonReader, and keeps either the whole
 * script or nothing. Apply expects run times that go forward: it moves the cursor next_ over the
 * events now due and hands each to Run. Keys from a "key" event wait in releaseNextFrame_ for the
 * following Apply.
 */
#include "platform/scene/InputScript.h"

#include "platform/scene/JsonArchive.h"
#include "platform/scene/Scene.h"
#include "platform/ui/OnScreenJoystick.h"
#include "platform/ui/UiSystem.h"
#include "platform/scene/SceneDump.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/util/Log.h"

namespace isles {

using nlohmann::json;

void ScriptEvent::Reflect(Archive& ar) {
    Field(ar, "t", t, Range{0, 1e6});
    Field(ar, "joystick", joystick, Range{-1, 1});
    Field(ar, "key", key);
    Field(ar, "keyDown", keyDown);
    Field(ar, "keyUp", keyUp);
    Field(ar, "click", click);
    Field(ar, "slider", slider);
    Field(ar, "value", value);
    Field(ar, "nth", nth, Range{0, 1e6});
    Field(ar, "pointer", pointer);
    Field(ar, "button", button);
    Field(ar, "touches", touches);
    Field(ar, "log", log);
}

// value, nth and button are left out because they only qualify an action: {"t": 1, "button": true}
// counts 0 and Load refuses it. A new action has to be added here, in Reflect and in Run.
int ScriptEvent::ActionCount() const {
    return joystick.has_value() + key.has_value() + keyDown.has_value() + keyUp.has_value() + click.has_value() +
           slider.has_value() + pointer.has_value() + touches.has_value() + log.has_value();
}

std::vector<std::string> InputScript::Load(const json& doc, const std::string& sourceName) {
    std::vector<std::string> errors;
    auto fail = [&](const std::string& path, const std::string& what) { errors.push_back(path + ": " + what); };
    events_.clear();
    next_ = 0;
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array()) {
        fail("$", "expected {\"events\": [...]}");
    } else {
        for (auto& [key, value] : doc.items())
            if (key != "events") fail("$." + key, "unknown field");
        const json& list = doc["events"];
        double last = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string path = "$.events[" + std::to_string(i) + "]";
            const size_t before = errors.size();
            // A JsonReader finds no fields in a non-object and reports nothing, so the type is
            // tested first.
            if (!list[i].is_object()) {
                fail(path, "expected an object, found " + JsonTypeName(list[i]));
                continue;
            }
            ScriptEvent e;
            JsonReader r(list[i], path, nullptr, errors);
            e.Reflect(r);
            // The outermost object has no EndRecord to do this.
            r.ReportUnknown({});
            // A field of the wrong type was reported and holds a default; absent (or null) stays empty.
            if (!e.t) {
                fail(path + ".t", "expected the time in seconds, 0 or more");
                continue;
            }
            // Equal times pass and keep file order. A negative time fails its range already and is
            // not reported twice. last follows even a time out of order, so 1, 3, 2, 2.5 gives one
            // problem, at the 2.
            if (*e.t >= 0 && *e.t < last) fail(path + ".t", "events must be in time order");
            last = *e.t;
            // An event whose only key is misspelt has its problem already.
            if (e.ActionCount() == 0 && errors.size() == before) fail(path, "no action");
            if (e.slider && !e.value) fail(path + ".value", "expected the slider's value");
            events_.push_back(std::move(e));
        }
    }
    if (!errors.empty()) events_.clear();
    for (auto& e : errors) e = sourceName + ": " + e;
    return errors;
}

std::vector<std::string> InputScript::LoadFile(const std::string& path) {
    std::string text;
    if (!ReadTextFile(path, text)) return {path + ": cannot read the file"};
    json doc;
    std::vector<std::string> errors;
    if (!ParseSceneText(text, path, doc, errors)) return errors;
    return Load(doc, path);
}

// Keys of the previous call are released before new events run, so a key due again now ends up
// pressed. The 1e-9 covers rounding: 0.1 added ten times gives 0.9999999999999999, and an event at
// 1 is still applied. Run gets a reference into events_, so nothing it sets off may call Load.
void InputScript::Apply(Scene& scene, double runSeconds) {
    Input& in = scene.GetInput();
    for (auto& k : releaseNextFrame_) in.ReleaseKey(k);
    releaseNextFrame_.clear();
    while (next_ < events_.size() && *events_[next_].t <= runSeconds + 1e-9) Run(scene, events_[next_++]);
}

// For an object at "HUD/Panel/Button_Claim", the path "Button_Claim" matches because the character
// before it is '/', while "Claim" fails on '_'. The size test keeps that index from going below 0.
bool PathNames(const GameObject& go, const std::string& path) {
    const std::string own = ObjectPath(go);
    return own == path || (own.size() > path.size() && own.compare(own.size() - path.size(), path.size(), path) == 0 &&
                           own[own.size() - path.size() - 1] == '/');
}

// A widget named by its object's name, or by the end of its path ("Panel/Button_Claim"): the
// nth live, shown one in creation order.
template <class W>
static W* FindByPath(Scene& scene, const std::string& path, size_t nth) {
    // nth drops only on a match: with nth 1 the first match turns it to 0 and the second is
    // returned.
    for (W* w : FindObjectsOfType<W>(scene))
        if (PathNames(w->gameObject(), path) && nth-- == 0) return w;
    return nullptr;
}

void InputScript::Run(Scene& scene, const ScriptEvent& a) {
    Input& in = scene.GetInput();
    if (a.joystick) {
        auto sticks = FindObjectsOfType<OnScreenJoystick>(scene);
        if (sticks.empty()) Log::Warning("input script: the scene has no joystick to drive");
        for (OnScreenJoystick* j : sticks) j->SetAxes(a.joystick->x, a.joystick->y);
    }
    if (a.key) {
        in.PressKey(*a.key);
        releaseNextFrame_.push_back(*a.key);
    }
    if (a.keyDown) in.PressKey(*a.keyDown);
    if (a.keyUp) in.ReleaseKey(*a.keyUp);
    if (a.pointer) in.SetPointerPosition(*a.pointer);
    if (a.button) in.SetPointerButton(*a.button);
    if (a.touches) {
        std::vector<Touch> touches;
        // A finger's id is its place in the list, so going from two points to three gives ids 0
        // and 1 Moved and id 2 Began.
        int id = 0;
        for (Vec2 p : *a.touches) {
            Touch t;
            t.fingerId = id++;
            t.position = p;
            t.phase = TouchPhase::Began;
            for (auto& old : in.touches())
                if (old.fingerId == t.fingerId) t.phase = TouchPhase::Moved;
            touches.push_back(t);
        }
        in.SetTouches(std::move(touches));
    }
    const size_t nth = a.nth ? static_cast<size_t>(*a.nth) : 0;
    if (a.slider) {
        if (Slider* slider = FindByPath<Slider>(scene, *a.slider, nth))
            slider->SetValue(a.value.value_or(0));
        else
            Log::Warning("input script: no slider '" + *a.slider + "' to set");
    }
    if (a.click) {
        auto* ui = scene.Service<UiSystem>();
        Button* button = ui ? FindByPath<Button>(scene, *a.click, nth) : nullptr;
        // A null ui leaves button null, and the first test then stops before ui is used.
        if (!button || !ui->ClickButton(*button)) Log::Warning("input script: no button '" + *a.click + "' to click");
    }
    if (a.log) Log::Info(*a.log);
}

}  // namespace isles
