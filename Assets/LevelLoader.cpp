#include "LevelLoader.h"

#include <charconv>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/routines/RoutineRunner.h"
#include "platform/core/SceneLoading.h"
#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"

namespace {
constexpr int kGameScene = 1;
}

void LevelLoader::Start() { LoadLevel(kGameScene); }

void LevelLoader::Operations(isles::OperationTable& ops) {
    // A button passes the build index as text; anything else is a scene error, not scene 0.
    ops.Add("LoadLevel", [this](const std::string& arg) {
        int level = 0;
        auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), level);
        if (ec != std::errc() || end != arg.data() + arg.size()) {
            isles::Log::Error(isles::Format("LevelLoader.LoadLevel: '{0}' is not a build index.", arg));
            return;
        }
        LoadLevel(level);
    });
}

void LevelLoader::LoadLevel(int level) { isles::StartRoutine(*this, LoadAsynchronously(level)); }

isles::Routine LevelLoader::LoadAsynchronously(int level) {
    auto* loading = scene().Service<isles::SceneLoading>();
    if (!loading) {
        isles::Log::Error(isles::Format("LevelLoader: this scene has no scene loading; scene {0} is not loaded.", level));
        co_return;
    }
    loading->LoadSceneInBackground(level);
    // The host swaps the scene in once it is built; this routine ends with the old scene.
    while (loading->IsLoading()) co_await isles::NextFrame();
}

ISLES_REGISTER_COMPONENT(LevelLoader)
