/*
 * Registers the Tree component and adds no logic of its own.
 */
#include "Tree.h"

#include "platform/core/ComponentRegistry.h"

ISLES_REGISTER_COMPONENT(Tree)
