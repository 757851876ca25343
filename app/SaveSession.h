#pragma once
// Keeps a saved game for whichever world the host runs: every new scene that holds a world gets a
// file slot and a GameSave (which resumes and saves every 30 s); the client asks for a save on
// pause, focus loss and a clean exit. Scenes that hold no world (the title) are left alone.
#include <filesystem>
#include <functional>

#include "platform/scene/Scene.h"

namespace isles {

class SaveSession {
public:
    // One file for every world (--save FILE), or, when `file` is empty, a folder with one
    // "<world>/save.json" per world.
    SaveSession(std::filesystem::path file, std::filesystem::path folder)
        : file_(std::move(file)), folder_(std::move(folder)) {}

    // Before each tick: a world scene seen for the first time gets its slot and GameSave.
    void BeforeTick(Scene& scene);
    // Writes the scene's progress now, when it keeps a save.
    void SaveNow(Scene* scene);

    std::filesystem::path FileFor(const std::string& world) const;

    // Given to every slot: runs after a save file was written, moved aside or deleted.
    std::function<void()> afterChange;

private:
    std::filesystem::path file_;
    std::filesystem::path folder_;
};

}  // namespace isles
