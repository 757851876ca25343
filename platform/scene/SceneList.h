#pragma once
// The scene list: build indices to scene files. JSON: {"scenes": ["Title.json", "Game.json"]},
// paths relative to the list file.
#include <string>
#include <vector>

namespace isles {

class SceneList {
public:
    std::vector<std::string> Load(const std::string& path);  // problems, empty when good
    int Count() const { return static_cast<int>(files_.size()); }
    // The file of a build index, or empty when out of range.
    std::string FileOf(int index) const;
    const std::string& Source() const { return source_; }

private:
    std::vector<std::string> files_;
    std::string source_;
};

}  // namespace isles
