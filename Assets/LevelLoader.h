#pragma once
// Loads a scene of the build's scene list in the background: scene 1 (the game) as soon as it
// starts, or any scene on request. The current scene keeps running until the new one is ready.
// Needs the scene host's loading service (present whenever the game runs from a scene list).
#include "platform/core/Component.h"
#include "platform/routines/Routine.h"

class LevelLoader : public isles::Behaviour {
    ISLES_COMPONENT(LevelLoader)
public:
    void Start() override;
    void Operations(isles::OperationTable& ops) override;

    void LoadLevel(int level);

private:
    isles::Routine LoadAsynchronously(int level);
};
