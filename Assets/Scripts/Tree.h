#pragma once
// Marks a tree in the scene; it has no data and no behaviour of its own (the tree's node is its
// DestructibleObject).
#include "platform/core/Component.h"

class Tree : public isles::Component {
    ISLES_COMPONENT(Tree)
};
