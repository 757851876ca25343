/*
 * Adds the UpgradeResources component to the component registry; no behaviour is defined here.
 */
#include "UpgradeResources.h"

#include "platform/core/ComponentRegistry.h"

ISLES_REGISTER_COMPONENT(UpgradeResources)
