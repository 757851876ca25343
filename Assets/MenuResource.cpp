#include "MenuResource.h"

#include "platform/core/ComponentRegistry.h"

ISLES_REGISTER_COMPONENT(MenuResource)
