// Input scripts from a fuzzer: any bytes are read as a script and, when it is good, played into
// a small scene with a joystick and a button until every event has run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzText.h"
#include "platform/scene/InputScript.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneFile.h"

using namespace isles;

namespace {

// A canvas with a joystick and a button named like the ones the shipped scripts click.
const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UiRect"}], "children": [
    {"name": "Joystick", "components": [{"type": "UiRect"}, {"type": "OnScreenJoystick"}]},
    {"name": "Button_Claim", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button"}]}
  ]}
]})";

constexpr int kFrames = 120;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text = FuzzText(data, size);
    nlohmann::json doc;
    std::vector<std::string> errors;
    if (!ParseSceneText(text, "fuzz.input.json", doc, errors)) return 0;
    InputScript script;
    if (!script.Load(doc, "fuzz.input.json").empty()) return 0;

    Scene scene(1);
    nlohmann::json sceneDoc = nlohmann::json::parse(kScene);
    if (!BuildScene(scene, sceneDoc, "fuzz-scene.json").empty()) __builtin_trap();  // our own fixture
    for (int f = 0; f < kFrames; ++f) {
        script.Apply(scene, f / 60.0);
        scene.Tick(1.0f / 60.0f);
    }
    // Whatever is due later runs at once.
    script.Apply(scene, 1e300);
    scene.Tick(1.0f / 60.0f);
    return 0;
}
