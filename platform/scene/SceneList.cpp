/*
 * Reads the JSON list that gives scene files their build indices, and looks files up by index.
 * Load replaces the earlier contents, and FileOf answers from the result.
 */
#include "platform/scene/SceneList.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/scene/SceneFile.h"

namespace isles {

std::vector<std::string> SceneList::Load(const std::string& path) {
    files_.clear();
    source_ = path;
    std::string text;
    if (!ReadTextFile(path, text)) return {path + ": cannot read the scene list"};
    nlohmann::json doc;
    std::vector<std::string> errors;
    if (!ParseSceneText(text, path, doc, errors)) return errors;
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        return {path + ": $: expected {\"scenes\": [\"file.json\", ...]}"};
    // Entries are joined to the list's own folder: Game.json in data/scenes.json becomes
    // data/Game.json.
    auto dir = std::filesystem::path(path).parent_path();
    const auto& list = doc["scenes"];
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_string()) {
            errors.push_back(path + ": $.scenes[" + std::to_string(i) + "]: expected a file name");
            continue;
        }
        files_.push_back((dir / list[i].get<std::string>()).string());
    }
    return errors;
}

std::string SceneList::FileOf(int index) const {
    // Checked before the cast, which would turn -1 into a huge index. With two files, 0 and 1 are
    // valid.
    if (index < 0 || index >= Count()) return {};
    return files_[static_cast<size_t>(index)];
}

}  // namespace isles
