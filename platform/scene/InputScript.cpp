#include "platform/scene/InputScript.h"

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

static bool IsVec2(const json& v) {
    return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number();
}

std::vector<std::string> InputScript::Load(const json& doc, const std::string& sourceName) {
    std::vector<std::string> errors;
    auto fail = [&](const std::string& path, const std::string& what) {
        errors.push_back(sourceName + ": " + path + ": " + what);
    };
    events_.clear();
    next_ = 0;
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array()) {
        fail("$", "expected {\"events\": [...]}");
        return errors;
    }
    const json& list = doc["events"];
    static const std::vector<std::string> kActions = {"joystick", "key", "keyDown", "keyUp", "click",
                                                      "slider", "pointer", "touches", "log"};
    double last = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        std::string path = "$.events[" + std::to_string(i) + "]";
        const json& e = list[i];
        if (!e.is_object()) { fail(path, "expected an object"); continue; }
        if (!e.contains("t") || !e["t"].is_number() || e["t"].get<double>() < 0) {
            fail(path + ".t", "expected a time in seconds, 0 or more");
            continue;
        }
        double t = e["t"].get<double>();
        if (t < last) fail(path + ".t", "events must be in time order");
        last = t;
        int actions = 0;
        for (auto& [k, v] : e.items()) {
            if (k == "t" || k == "button" || k == "nth" || k == "value") continue;
            if (std::find(kActions.begin(), kActions.end(), k) == kActions.end()) {
                fail(path + "." + k, "unknown action");
                continue;
            }
            ++actions;
            if (k == "joystick" && !IsVec2(v)) fail(path + ".joystick", "expected [x, y]");
            if (k == "pointer" && !IsVec2(v)) fail(path + ".pointer", "expected [x, y]");
            if ((k == "key" || k == "keyDown" || k == "keyUp" || k == "click" || k == "slider" || k == "log") &&
                !v.is_string())
                fail(path + "." + k, "expected a string");
            if (k == "touches" && (!v.is_array() || !std::all_of(v.begin(), v.end(), IsVec2)))
                fail(path + ".touches", "expected a list of [x, y]");
        }
        if (e.contains("button") && !e["button"].is_boolean()) fail(path + ".button", "expected true or false");
        if (e.contains("nth") && !e["nth"].is_number_unsigned()) fail(path + ".nth", "expected an index, 0 or more");
        if (e.contains("slider") && (!e.contains("value") || !e["value"].is_number()))
            fail(path + ".value", "expected the slider's value");
        if (actions == 0) fail(path, "no action");
        events_.push_back({t, e});
    }
    if (!errors.empty()) events_.clear();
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

void InputScript::Apply(Scene& scene, double runSeconds) {
    Input& in = scene.GetInput();
    for (auto& k : releaseNextFrame_) in.ReleaseKey(k);
    releaseNextFrame_.clear();
    while (next_ < events_.size() && events_[next_].t <= runSeconds + 1e-9) Run(scene, events_[next_++].action);
}

bool PathNames(const GameObject& go, const std::string& path) {
    const std::string own = ObjectPath(go);
    return own == path || (own.size() > path.size() && own.compare(own.size() - path.size(), path.size(), path) == 0 &&
                           own[own.size() - path.size() - 1] == '/');
}

// A widget named by its object's name, or by the end of its path ("Panel/Button_Claim"): the
// nth live, shown one in creation order.
template <class W>
static W* FindByPath(Scene& scene, const std::string& path, size_t nth) {
    for (W* w : FindObjectsOfType<W>(scene))
        if (PathNames(w->gameObject(), path) && nth-- == 0) return w;
    return nullptr;
}

void InputScript::Run(Scene& scene, const json& a) {
    Input& in = scene.GetInput();
    if (a.contains("joystick")) {
        Vec2 v{a["joystick"][0].get<float>(), a["joystick"][1].get<float>()};
        auto sticks = FindObjectsOfType<OnScreenJoystick>(scene);
        if (sticks.empty()) Log::Warning("input script: the scene has no joystick to drive");
        for (OnScreenJoystick* j : sticks) j->SetAxes(v.x, v.y);
    }
    if (a.contains("key")) {
        std::string k = a["key"].get<std::string>();
        in.PressKey(k);
        releaseNextFrame_.push_back(k);
    }
    if (a.contains("keyDown")) in.PressKey(a["keyDown"].get<std::string>());
    if (a.contains("keyUp")) in.ReleaseKey(a["keyUp"].get<std::string>());
    if (a.contains("pointer")) in.SetPointerPosition({a["pointer"][0].get<float>(), a["pointer"][1].get<float>()});
    if (a.contains("button")) in.SetPointerButton(a["button"].get<bool>());
    if (a.contains("touches")) {
        std::vector<Touch> touches;
        int id = 0;
        for (auto& p : a["touches"]) {
            Touch t;
            t.fingerId = id++;
            t.position = {p[0].get<float>(), p[1].get<float>()};
            t.phase = TouchPhase::Began;
            for (auto& old : in.touches())
                if (old.fingerId == t.fingerId) t.phase = TouchPhase::Moved;
            touches.push_back(t);
        }
        in.SetTouches(std::move(touches));
    }
    const size_t nth = a.contains("nth") ? a["nth"].get<size_t>() : 0;
    if (a.contains("slider")) {
        std::string name = a["slider"].get<std::string>();
        if (Slider* slider = FindByPath<Slider>(scene, name, nth))
            slider->SetValue(a["value"].get<float>());
        else
            Log::Warning("input script: no slider '" + name + "' to set");
    }
    if (a.contains("click")) {
        std::string name = a["click"].get<std::string>();
        auto* ui = scene.Service<UiSystem>();
        Button* button = ui ? FindByPath<Button>(scene, name, nth) : nullptr;
        if (!button || !ui->ClickButton(*button)) Log::Warning("input script: no button '" + name + "' to click");
    }
    if (a.contains("log")) Log::Info(a["log"].get<std::string>());
}

}  // namespace isles
