/*
 * Deep-copies an object tree in three passes: the tree's shape, then bare components, then their
 * field values. The first pass records which copy stands for which original, and the last uses
 * that record to redirect references. Values travel through an in-memory JSON value, filled and
 * read back by each component's Reflect.
 */
#include "platform/scene/ObjectCopier.h"

#include <unordered_map>

#include "platform/scene/JsonArchive.h"
#include "platform/scene/Scene.h"
#include "platform/util/Log.h"

namespace isles {

namespace {

struct Pair {
    const GameObject* from;
    GameObject* to;
};

// Records a parent before its children, so the first pair is the root. The new parent must lie
// outside the original, or the walk would meet the children it is making; Scene::Instantiate
// checks this first.
void CopyShape(Scene& scene, const GameObject& from, Transform* parent, std::vector<Pair>& pairs,
               std::unordered_map<const GameObject*, GameObject*>& map) {
    GameObject& to = scene.CreateObject(from.name, parent);
    to.tag = from.tag;
    to.layer = from.layer;
    const Transform& ft = from.transform();
    to.transform().SetLocalPosition(ft.localPosition());
    to.transform().SetLocalRotation(ft.localRotation());
    to.transform().SetLocalScale(ft.localScale());
    to.SetActive(from.activeSelf());
    pairs.push_back({&from, &to});
    map[&from] = &to;
    for (Transform* c : ft.children()) CopyShape(scene, c->gameObject(), &to.transform(), pairs, map);
}

}  // namespace

GameObject* CopyHierarchy(Scene& scene, const GameObject& original, Transform* parent) {
    std::vector<Pair> pairs;
    std::unordered_map<const GameObject*, GameObject*> map;
    CopyShape(scene, original, parent, pairs, map);

    // Components first (so references between them resolve), then their fields.
    std::vector<std::pair<Component*, Component*>> comps;
    for (auto& p : pairs) {
        for (auto& c : p.from->Components()) {
            // The copy got its transform with the object, and CopyShape has already set its local
            // values.
            if (dynamic_cast<Transform*>(c.get())) continue;
            Component& added = p.to->AddComponent(c->NewOfSameType());
            if (auto* fb = dynamic_cast<Behaviour*>(c.get())) static_cast<Behaviour&>(added).SetEnabled(fb->enabled());
            comps.emplace_back(c.get(), &added);
        }
    }
    auto toJson = [](GameObject* go) { return nlohmann::json(reinterpret_cast<uintptr_t>(go)); };
    // An address in the map yields its copy; one outside the tree, or null, comes back unchanged.
    auto find = [&map](const nlohmann::json& v, std::string&) -> GameObject* {
        auto* go = reinterpret_cast<GameObject*>(v.get<uintptr_t>());
        auto it = map.find(go);
        return it != map.end() ? it->second : go;
    };
    std::vector<std::string> errors;
    for (auto& [from, to] : comps) {
        nlohmann::json fields;
        JsonWriter writer(fields, false, toJson);
        from->Reflect(writer);
        JsonReader reader(fields, std::string(from->TypeName()), find, errors);
        to->Reflect(reader);
    }
    for (auto& e : errors) Log::Error("Instantiate " + original.name + ": " + e);
    return pairs.front().to;
}

}  // namespace isles
