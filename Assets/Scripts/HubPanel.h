#pragma once
// The panel a hub pops up while the player is near it (the upgrade hubs and the exchange forges):
// a small world-space canvas whose group fades in as it scales up, and out as it shrinks to
// nothing. Either part may be missing from the scene; the other still moves.
#include "platform/core/GameObject.h"

namespace isles {
class OpacityGroup;
}

class HubPanel {
public:
    static constexpr float kOpenScale = 0.025f;  // the panel is a small world-space canvas
    static constexpr float kTweenSeconds = 0.35f;

    static void Open(isles::OpacityGroup* group, isles::GameObject* panel);
    static void Close(isles::OpacityGroup* group, isles::GameObject* panel);
};
