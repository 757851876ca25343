#pragma once
// The dump of a live scene: every live object with its components and their fields (designer
// fields and the code's own state alike), through the same field lists as the loader.
// References are written as the path of the object they lead to ("Root/Child/Grandchild").
#include <string>

#include <nlohmann/json.hpp>

namespace isles {

class Scene;
class GameObject;

nlohmann::json DumpScene(Scene& scene);
nlohmann::json DumpObject(GameObject& go);
std::string ObjectPath(const GameObject& go);
bool WriteDump(Scene& scene, const std::string& path);

}  // namespace isles
