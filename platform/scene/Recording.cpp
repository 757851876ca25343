/*
 * Turns a recorded run into JSON and back, and compares the state hashes of two runs. Load reads
 * the text, parses it and hands the document to FromJson, stopping at the first of these stages
 * that fails. FromJson itself goes on after a bad field, so one call can report several problems.
 */
#include "platform/scene/Recording.h"

#include <fstream>

#include "platform/scene/SceneFile.h"

namespace isles {

using nlohmann::json;

json Recording::ToJson() const {
    // A braced list of pairs that each start with a string becomes a JSON object. The keys must
    // match those FromJson looks up.
    return {{"seed", seed},     {"scene", scene},   {"sceneHash", sceneHash},          {"devKeys", devKeys},
            {"frames", frames}, {"events", events}, {"stateHashes", stateHashes}};
}

std::vector<std::string> Recording::FromJson(const json& doc, const std::string& sourceName) {
    std::vector<std::string> errors;
    auto fail = [&](const std::string& path, const std::string& what) {
        errors.push_back(sourceName + ": " + path + ": " + what);
    };
    if (!doc.is_object()) {
        fail("$", "expected a recording object");
        return errors;
    }
    // Returns a pointer into `doc`, or null once the problem is noted. A field that fails keeps
    // its old value, so a caller must not use the recording when errors come back.
    auto need = [&](const char* key, auto ok, const char* what) -> const json* {
        auto it = doc.find(key);
        if (it == doc.end() || !ok(*it)) {
            fail(std::string("$.") + key, what);
            return nullptr;
        }
        return &*it;
    };
    if (auto* v = need("seed", [](const json& j) { return j.is_number_unsigned(); }, "expected a seed, 0 or more"))
        seed = v->get<uint64_t>();
    if (auto* v = need("scene", [](const json& j) { return j.is_string(); }, "expected the scene as a string"))
        scene = v->get<std::string>();
    if (auto* v = need("sceneHash", [](const json& j) { return j.is_string(); }, "expected a string"))
        sceneHash = v->get<std::string>();
    if (doc.contains("devKeys")) {  // older recordings have none: the keys were off
        if (doc["devKeys"].is_boolean())
            devKeys = doc["devKeys"].get<bool>();
        else
            fail("$.devKeys", "expected true or false");
    }
    // The upper bound keeps the later conversion to int in range. An unsigned value too large for
    // int64_t, such as 2^64 - 1, turns negative here (-1) and is refused too.
    if (auto* v = need("frames", [](const json& j) { return j.is_number_integer() && j.get<int64_t>() >= 0 && j.get<int64_t>() <= 1 << 30; },
                       "expected a number of frames, 0 to 2^30"))
        frames = v->get<int>();
    // Just the list itself is checked here, not the events in it.
    if (auto* v = need("events", [](const json& j) { return j.is_array(); }, "expected a list of events")) events = *v;
    if (auto* v = need("stateHashes", [](const json& j) { return j.is_array(); }, "expected a list of hashes")) {
        stateHashes.clear();
        for (size_t i = 0; i < v->size(); ++i) {
            // A bad entry is left out, which shifts later hashes to earlier seconds; the error
            // marks the list as unusable.
            if (!(*v)[i].is_string()) {
                fail("$.stateHashes[" + std::to_string(i) + "]", "expected a string");
                continue;
            }
            stateHashes.push_back((*v)[i].get<std::string>());
        }
    }
    return errors;
}

bool Recording::Save(const std::string& path) const {
    std::ofstream out(path);
    out << ToJson().dump(1) << "\n";
    return static_cast<bool>(out);
}

std::vector<std::string> Recording::Load(const std::string& path) {
    std::string text;
    if (!ReadTextFile(path, text)) return {path + ": cannot read the file"};
    json doc;
    std::vector<std::string> errors;
    if (!ParseSceneText(text, path, doc, errors)) return errors;
    return FromJson(doc, path);
}

// Entry i belongs to second i + 1: {a, b, c} against {a, x} differs at i = 1 and gives 2.
int FirstDifferingSecond(const std::vector<std::string>& recorded, const std::vector<std::string>& replayed) {
    for (size_t i = 0; i < recorded.size() && i < replayed.size(); ++i)
        if (recorded[i] != replayed[i]) return static_cast<int>(i) + 1;
    return 0;
}

}  // namespace isles
