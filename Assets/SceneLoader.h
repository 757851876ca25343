#pragma once
// Plays the transition (fires "Start" on its animator) and loads scene 0 `transitionTime` seconds
// later. LoadLevel takes no arguments so that a button can call it. Needs the scene host's
// loading service.
#include "platform/core/Component.h"
#include "platform/routines/Routine.h"

namespace isles {
class Animator;
}

class SceneLoader : public isles::Behaviour {
    ISLES_COMPONENT(SceneLoader)
public:
    isles::Ref<isles::Animator> transition;
    float transitionTime = 1;

    void Reflect(isles::Archive& ar) override;
    void Operations(isles::OperationTable& ops) override;

    void LoadLevel();

private:
    isles::Routine Load(int levelIndex);
};
