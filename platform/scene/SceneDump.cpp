/*
 * Turns a running scene into JSON: DumpScene writes the clock, then goes through the root objects
 * with DumpObject, which calls itself for the children. Components write their own fields through
 * Reflect into a JsonWriter, and references to other objects come out as ObjectPath strings.
 * WriteDump puts the result in a file as indented text.
 */
#include "platform/scene/SceneDump.h"

#include <fstream>

#include "platform/scene/JsonArchive.h"
#include "platform/scene/Scene.h"

namespace isles {

using nlohmann::json;

std::string ObjectPath(const GameObject& go) {
    std::string path = go.name;
    // Walks up from the object and puts each ancestor in front, so Grandchild becomes
    // Child/Grandchild and then Root/Child/Grandchild.
    for (const Transform* t = go.transform().parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
    return go.IsTemplate() ? "template:" + path : path;
}

json DumpObject(GameObject& go) {
    json j = json::object();
    j["name"] = go.name;
    j["tag"] = go.tag;
    j["layer"] = go.scene().LayerName(go.layer);
    j["active"] = go.activeSelf();
    Transform& t = go.transform();
    Vec3 p = t.position();
    Vec3 e = t.eulerAngles();
    Vec3 s = t.localScale();
    json pose;
    // The writer fills a scratch object whose three entries are then copied out. A pose holds no
    // references, so the callback just gives null.
    JsonWriter w(pose, true, [](GameObject*) { return json(); });
    w.Value("position", p);
    w.Value("rotation", e);
    w.Value("scale", s);
    j["position"] = pose["position"];
    j["rotation"] = pose["rotation"];
    j["scale"] = pose["scale"];
    json comps = json::array();
    for (auto& c : go.Components()) {
        // The pose already stands on the object itself, so the transform is not repeated as a
        // component.
        if (dynamic_cast<Transform*>(c.get())) continue;
        json cj = json::object();
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) cj["enabled"] = b->enabled();
        JsonWriter writer(cj, true, [](GameObject* target) { return target ? json(ObjectPath(*target)) : json(); });
        c->Reflect(writer);
        // A field named "type" keeps its key; the kind then goes under "component", as in files.
        cj[cj.contains("type") ? "component" : "type"] = std::string(c->TypeName());
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    json kids = json::array();
    // A child being destroyed is left out together with its whole subtree.
    for (Transform* k : t.children())
        if (!k->gameObject().IsDestroying()) kids.push_back(DumpObject(k->gameObject()));
    if (!kids.empty()) j["children"] = std::move(kids);
    return j;
}

json DumpScene(Scene& scene) {
    json j = json::object();
    j["frame"] = scene.GetTime().frameCount;
    j["time"] = scene.GetTime().time;
    j["unscaledTime"] = scene.GetTime().unscaledTime;
    j["timeScale"] = scene.GetTime().timeScale;
    json objs = json::array();
    for (GameObject* go : scene.RootObjects()) objs.push_back(DumpObject(*go));
    j["objects"] = std::move(objs);
    return j;
}

bool WriteDump(Scene& scene, const std::string& path) {
    std::ofstream out(path);
    if (!out) return false;
    out << DumpScene(scene).dump(2) << "\n";
    return static_cast<bool>(out);
}

}  // namespace isles
