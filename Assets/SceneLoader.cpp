/*
 * Erases the saved progress at once, then leaves the rest to a routine that triggers the
 * transition, waits and asks the loading service for the scene, so the caller is not held up
 * during the wait.
 */
#include "SceneLoader.h"

#include "GameSave.h"
#include "platform/animation/Animator.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/routines/RoutineRunner.h"
#include "platform/core/SceneLoading.h"
#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"

namespace {
constexpr int kTitleScene = 0;
}

void SceneLoader::Reflect(isles::Archive& ar) {
    isles::Field(ar, "transition", transition);
    isles::Field(ar, "transitionTime", transitionTime);
}

void SceneLoader::Operations(isles::OperationTable& ops) { ops.Add("LoadLevel", [this] { LoadLevel(); }); }

void SceneLoader::LoadLevel() {
    // Going home starts the game over, so the saved progress goes first.
    GameSave::EraseSavedGame(scene());
    isles::StartRoutine(*this, Load(kTitleScene));
}

isles::Routine SceneLoader::Load(int levelIndex) {
    // The animator is optional: without one the wait still runs and the scene still loads.
    if (transition) transition->SetTrigger("Start");
    co_await isles::WaitForSeconds(transitionTime);
    // Without the service the failure is only logged and the current scene stays.
    if (auto* loading = scene().Service<isles::SceneLoading>())
        loading->LoadScene(levelIndex);
    else
        isles::Log::Error(isles::Format("SceneLoader: this scene has no scene loading; scene {0} is not loaded.",
                                        levelIndex));
}

ISLES_REGISTER_COMPONENT(SceneLoader)
