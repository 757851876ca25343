/*
 * Gives a world scene its file slot and GameSave on the first tick that sees it, and passes later
 * save requests on to that GameSave.
 */
#include "app/SaveSession.h"

#include <memory>

#include "GameSave.h"
#include "SaveState.h"
#include "platform/core/SaveSlot.h"
#include "platform/scene/FileSaveSlot.h"

namespace isles {

std::filesystem::path SaveSession::FileFor(const std::string& world) const {
    return file_.empty() ? folder_ / world / "save.json" : file_;
}

void SaveSession::BeforeTick(Scene& scene) {
    // The slot service doubles as the mark of a scene already set up, so later ticks stop here.
    if (scene.Service<SaveSlot>() || !IsWorld(scene)) return;
    const std::string world = WorldName(scene.SourcePath());
    auto slot = std::make_unique<FileSaveSlot>(FileFor(world));
    slot->afterChange = afterChange;
    scene.AddService<SaveSlot>(std::move(slot));
    scene.CreateObject("GameSave").AddComponent<GameSave>().world = world;
}

void SaveSession::SaveNow(Scene* scene) {
    if (!scene) return;
    if (GameSave* save = FindObjectOfType<GameSave>(*scene)) save->SaveNow();
}

}  // namespace isles
