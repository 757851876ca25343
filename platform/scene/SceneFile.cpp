/*
 * Reads a JSON scene file and fills a Scene from it. BuildScene takes the header fields and layer
 * names first, then lets Builder work in two passes: one creates the objects with their components
 * and notes their ids, the other fills the component fields, so a reference may point to an object
 * further down the file. Problems do not stop the build; they gather in one error list shared by
 * BuildScene, Builder and the JSON readers. Waking is held back by a batch until both passes are
 * done.
 */
#include "platform/scene/SceneFile.h"

#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/ComponentRegistry.h"
#include "platform/scene/JsonArchive.h"
#include "platform/scene/JsonText.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneSettings.h"

namespace isles {

using nlohmann::json;

// Binary mode keeps the bytes as they are on disk, without newline translation. An empty file
// counts as read and gives an empty string; when the file cannot be opened, out is left untouched.
bool ReadTextFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

bool ParseSceneText(const std::string& text, const std::string& sourceName, json& out,
                    std::vector<std::string>& errors) {
    return ParseJsonText(text, sourceName, out, errors);
}

namespace {

// What a scene file holds besides its layers and objects.
struct SceneHeader {
    std::vector<std::string> tags;
    std::vector<SpriteInfo> sprites;
    SceneSettings settings;

    void Reflect(Archive& ar) {
        Field(ar, "tags", tags);
        Field(ar, "sprites", sprites);
        Field(ar, "settings", settings);
    }
};

// Object reports a key that is not in this list as unknown, so a new object field has to be added
// here as well as read there.
const std::vector<std::string> kObjectKeys = {"id", "name", "tag", "layer", "active", "position",
                                              "rotation", "scale", "components", "children"};

// Creates objects from the JSON and remembers what the second pass needs. The order of calls
// matters: Layers before Objects, since objects look up layers by name, and Fields last, once
// templates and objects have both registered their ids. It keeps references to the scene and the
// error list, so both must outlive it.
class Builder {
public:
    Builder(Scene& scene, std::vector<std::string>& errors) : scene_(scene), errors_(errors) {}

    void Fail(const std::string& path, const std::string& what) { errors_.push_back(path + ": " + what); }

    void Layers(const json& j, const std::string& path) {
        if (j.is_array()) {
            // The index is the layer number and an empty name skips its slot: ["Default", "",
            // "Water"] names layers 0 and 2 and leaves 1 as it was. Entries past the 32nd are not
            // applied and together give one error.
            for (size_t i = 0; i < j.size() && i < 32; ++i) {
                if (!j[i].is_string()) { Fail(path + "[" + std::to_string(i) + "]", "expected a layer name"); continue; }
                if (!j[i].get<std::string>().empty()) scene_.SetLayerName(static_cast<int>(i), j[i].get<std::string>());
            }
            if (j.size() > 32) Fail(path, "at most 32 layers");
        } else if (j.is_object()) {
            for (auto& [name, v] : j.items()) {
                // The range is checked in 64 bits before the value is narrowed to int, so a huge
                // number such as 4294967296 is refused instead of wrapping round to a valid layer.
                if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 31) {
                    Fail(path + "." + name, "expected a layer number from 0 to 31");
                    continue;
                }
                scene_.SetLayerName(v.get<int>(), name);
            }
        } else {
            Fail(path, "expected a list of layer names or an object of name: number");
        }
    }

    // Pass 1: objects and empty components.
    void Objects(const json& list, const std::string& path, Transform* parent, bool isTemplate) {
        if (!list.is_array()) return Fail(path, "expected an array of objects");
        for (size_t i = 0; i < list.size(); ++i) Object(list[i], path + "[" + std::to_string(i) + "]", parent, isTemplate);
    }

    // Creates one object, then its components, then its children, which need its transform as
    // their parent. A wrong field is reported and passed over while the rest is still read, so one
    // load can list several problems.
    void Object(const json& j, const std::string& path, Transform* parent, bool isTemplate) {
        if (!j.is_object()) return Fail(path, "expected an object, found " + JsonTypeName(j));
        // The id stands in for a missing name: {"id": "player"} makes an object named player. With
        // neither key, or with a name that is not a string, the name stays GameObject.
        std::string name = "GameObject";
        if (j.contains("name")) {
            if (j["name"].is_string()) name = j["name"].get<std::string>();
            else Fail(path + ".name", "expected a string");
        } else if (j.contains("id") && j["id"].is_string()) {
            name = j["id"].get<std::string>();
        }
        GameObject& go = isTemplate ? scene_.CreateTemplate(name, parent) : scene_.CreateObject(name, parent);
        if (j.contains("id")) {
            if (!j["id"].is_string()) Fail(path + ".id", "expected a string");
            else {
                std::string id = j["id"].get<std::string>();
                // The first object keeps a duplicate id, and the message gives the path where it
                // was first used. The second object is still built, but references cannot reach it
                // by that id.
                if (ids_.count(id)) Fail(path + ".id", "duplicate id '" + id + "' (first at " + idPaths_[id] + ")");
                else { ids_[id] = &go; idPaths_[id] = path; }
            }
        }
        for (auto& [key, v] : j.items()) {
            if (std::find(kObjectKeys.begin(), kObjectKeys.end(), key) == kObjectKeys.end())
                Fail(path + "." + key, "unknown object field");
        }
        if (j.contains("tag")) {
            if (j["tag"].is_string()) go.tag = j["tag"].get<std::string>();
            else Fail(path + ".tag", "expected a string");
        }
        if (j.contains("layer")) Layer(j["layer"], path + ".layer", go);
        if (j.contains("active")) {
            if (j["active"].is_boolean()) go.SetActive(j["active"].get<bool>());
            else Fail(path + ".active", "expected true or false");
        }
        Pose(j, path, go);
        if (j.contains("components")) {
            const json& comps = j["components"];
            if (!comps.is_array()) Fail(path + ".components", "expected an array");
            else
                for (size_t i = 0; i < comps.size(); ++i) Component(comps[i], path + ".components[" + std::to_string(i) + "]", go);
        }
        if (j.contains("children")) Objects(j["children"], path + ".children", &go.transform(), isTemplate);
    }

    void Layer(const json& v, const std::string& path, GameObject& go) {
        if (v.is_string()) {
            int l = scene_.LayerFromName(v.get<std::string>());
            if (l < 0) Fail(path, "unknown layer '" + v.get<std::string>() + "'");
            else go.layer = l;
        } else if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() < 32) {
            go.layer = v.get<int>();
        } else {
            Fail(path, "expected a layer name or a number from 0 to 31");
        }
    }

    void Pose(const json& j, const std::string& path, GameObject& go) {
        // The reader gets only the pose keys, since the object's other keys are handled elsewhere.
        json wrapper = json::object();
        for (const char* k : {"position", "rotation", "scale"})
            if (j.contains(k)) wrapper[k] = j[k];
        // A single number means a uniform scale: 2 becomes [2, 2, 2], the form that is read as a
        // Vec3 below.
        if (wrapper.contains("scale") && wrapper["scale"].is_number()) {
            float s = wrapper["scale"].get<float>();
            wrapper["scale"] = json::array({s, s, s});
        }
        JsonReader r(wrapper, path, nullptr, errors_);
        // Reading starts from the transform's present local values, as all three are written back
        // whether or not the file gives them.
        Vec3 p = go.transform().localPosition(), s = go.transform().localScale();
        Quat q = go.transform().localRotation();
        r.Value("position", p);
        r.Value("rotation", q);
        r.Value("scale", s);
        go.transform().SetLocalPosition(p);
        go.transform().SetLocalRotation(q);
        go.transform().SetLocalScale(s);
    }

    // The kind is under "type", or under "component" for components that have a field named
    // "type" of their own ({"component": "AddResource", "type": "Wood"}).
    void Component(const json& j, const std::string& path, GameObject& go) {
        // For {"component": "AddResource", "type": "Wood"} the kind is AddResource, and "type"
        // stays among the fields with the value Wood.
        const char* kindKey = j.is_object() && j.contains("component") ? "component" : "type";
        if (!j.is_object() || !j.contains(kindKey) || !j[kindKey].is_string())
            return Fail(path, "expected a component object with a \"type\" (or \"component\") string");
        std::string type = j[kindKey].get<std::string>();
        auto c = ComponentRegistry::Instance().Create(type);
        if (!c) return Fail(path + "." + kindKey, "unknown component type '" + type + "'");
        // The pointer is moved into the object, so the returned reference is what the code below
        // works with and what pending_ stores.
        isles::Component& added = go.AddComponent(std::move(c));
        if (j.contains("enabled")) {
            if (!j["enabled"].is_boolean()) Fail(path + ".enabled", "expected true or false");
            else if (auto* b = dynamic_cast<Behaviour*>(&added)) b->SetEnabled(j["enabled"].get<bool>());
            else Fail(path + ".enabled", "a " + type + " cannot be disabled");
        }
        // The component's fields never see the keys that describe the component itself.
        json fields = j;
        fields.erase(kindKey);
        fields.erase("enabled");
        pending_.push_back({&added, std::move(fields), path});
    }

    // Pass 2: fields, now that every id is known.
    void Fields() {
        auto find = [this](const json& v, std::string& error) -> GameObject* {
            std::string id;
            if (v.is_string()) id = v.get<std::string>();
            else if (v.is_object() && v.contains("id") && v["id"].is_string()) id = v["id"].get<std::string>();
            else {
                error = "expected a reference: an object id string or {\"id\": ...}, found " + JsonTypeName(v);
                return nullptr;
            }
            auto it = ids_.find(id);
            if (it == ids_.end()) {
                error = "dangling reference: no object has id '" + id + "'";
                return nullptr;
            }
            return it->second;
        };
        for (auto& p : pending_) {
            JsonReader r(p.fields, p.path, find, errors_);
            p.component->Reflect(r);
            // Has to come after Reflect, which is what tells the reader the keys this component
            // knows.
            r.ReportUnknown({});
        }
    }

private:
    struct Pending {
        isles::Component* component;
        json fields;
        std::string path;
    };
    Scene& scene_;
    std::vector<std::string>& errors_;
    // Templates and objects share this table, so an id must be unique across both, and a component
    // field can refer to a template.
    std::map<std::string, GameObject*> ids_;
    std::map<std::string, std::string> idPaths_;
    std::vector<Pending> pending_;
};

}  // namespace

// An empty result means success. After errors the batch is left open, so the half-built scene does
// not wake.
std::vector<std::string> BuildScene(Scene& scene, const json& doc, const std::string& sourceName, bool wake) {
    std::vector<std::string> errors;
    if (!doc.is_object()) {
        errors.push_back(sourceName + ": $: expected a scene object, found " + JsonTypeName(doc));
        return errors;
    }
    Builder b(scene, errors);
    // Tags, sprites and settings go through their field lists; layers come in two forms.
    SceneHeader header;
    header.settings = scene.Settings();
    // The fixed step is kept both in the settings and in the scene's clock. The clock's value goes
    // in before reading, and the result is written to both afterwards, so the two agree.
    header.settings.fixedDeltaTime = scene.GetTime().fixedDeltaTime;
    {
        JsonReader r(doc, "$", nullptr, errors);
        header.Reflect(r);
        // These three keys are not header fields; they are read by Builder below, so they must not
        // be reported as unknown.
        r.ReportUnknown({"layers", "templates", "objects"});
    }
    if (doc.contains("layers")) b.Layers(doc["layers"], "$.layers");
    scene.Tags() = header.tags;
    for (size_t i = 0; i < header.sprites.size(); ++i) {
        if (header.sprites[i].name.empty())
            b.Fail("$.sprites[" + std::to_string(i) + "].name", "expected the sprite's name");
        scene.Sprites().push_back(header.sprites[i]);
    }
    scene.Settings() = header.settings;
    scene.GetTime().fixedDeltaTime = header.settings.fixedDeltaTime;
    // Opened before the first object exists and closed after Fields, so that components wake with
    // their fields and references already filled in.
    scene.BeginBatch();
    if (doc.contains("templates")) b.Objects(doc["templates"], "$.templates", nullptr, true);
    if (doc.contains("objects")) b.Objects(doc["objects"], "$.objects", nullptr, false);
    b.Fields();
    if (errors.empty() && wake) scene.EndBatch();
    // Messages carry only a JSON path until here, where the source name is put in front once, as
    // in "Game.json: $.objects[0].layer: unknown layer 'Water'".
    for (auto& e : errors) e = sourceName + ": " + e;
    return errors;
}

std::vector<std::string> LoadSceneFile(Scene& scene, const std::string& path) {
    std::string text;
    if (!ReadTextFile(path, text)) return {path + ": cannot read the file"};
    json doc;
    std::vector<std::string> errors;
    if (!ParseSceneText(text, path, doc, errors)) return errors;
    // Set before BuildScene, which wakes the components, so the path is already in place when they
    // run.
    scene.SourcePath() = path;
    return BuildScene(scene, doc, path);
}

}  // namespace isles
