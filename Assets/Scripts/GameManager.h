#pragma once
// The global tuning values of a scene, all set by the designers. Resource grants read the grant
// range; the other values are kept for the scene files that carry them.
#include "platform/core/Component.h"

class GameManager : public isles::Behaviour {
    ISLES_COMPONENT(GameManager)
public:
    bool GameStart = false;
    int skyLevel = 0;
    int sceneToLoad = 0;
    float experience = 0;
    float cameraLevel = 0;
    int minResourceIncrement = 0;  // lowest grant, included
    int maxResourceIncrement = 0;  // highest grant, excluded

    void Reflect(isles::Archive& ar) override;
};
