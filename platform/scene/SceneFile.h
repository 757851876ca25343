#pragma once
// Scene files (JSON). A bad file never crashes and never half-loads silently: every problem is
// returned with its JSON path and what was expected.
//
// {
//   "layers":    {"Default": 0, "Destructible": 8},        // or a list of names, index = layer
//   "tags":      ["Player", "Island"],
//   "sprites":   [{"name": "Wood", "color": [0.6, 0.4, 0.2], "glyph": "W"}],
//   "settings":  {"fixedDeltaTime": 0.02, ...},            // checked; see SceneSettings.h
//   "templates": [ <object> ... ],                          // held outside the live hierarchy
//   "objects":   [ <object> ... ]
// }
// <object>: {"id": "player", "name": "Player", "tag": "Player", "layer": "Default",
//            "active": true, "position": [x,y,z], "rotation": [ex,ey,ez] (degrees),
//            "scale": [x,y,z] or a number,
//            "components": [{"type": "Player", "enabled": true, "<field>": <value>, ...}],
//            "children": [ <object> ... ]}
// A component with a field named "type" gives its kind under "component" instead:
//            {"component": "AddResource", "type": "Wood"}; dumps write it the same way.
// A reference names an object by id: "player" or {"id": "player"}; a component-typed field takes
// the first component of its type on that object. null clears a reference.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace isles {

class Scene;

// Parses text; on a syntax error returns false with "line L, column C: ..." in `errors`.
bool ParseSceneText(const std::string& text, const std::string& sourceName, nlohmann::json& out,
                    std::vector<std::string>& errors);
bool ReadTextFile(const std::string& path, std::string& out);

// Builds the scene's objects from parsed JSON. With no errors the scene is ready to run (Awake
// has run on every active object); with errors the scene must be thrown away. With `wake` false
// nothing has woken yet and the caller ends the scene's batch when it is ready for it.
std::vector<std::string> BuildScene(Scene& scene, const nlohmann::json& doc, const std::string& sourceName,
                                    bool wake = true);
// Reads, parses and builds.
std::vector<std::string> LoadSceneFile(Scene& scene, const std::string& path);

}  // namespace isles
