#pragma once
// Kept because hub scenes carry it on their requirement rows; it has no data and does nothing.
#include "platform/core/Component.h"

class UpgradeResources : public isles::Behaviour {
    ISLES_COMPONENT(UpgradeResources)
};
