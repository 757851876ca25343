#pragma once
// Deep copy of an object hierarchy with its designer fields (the heart of Instantiate).
// References that led inside the original lead to the copy's counterparts; others are kept.
// The copy is created in the scene's batch mode: the caller runs the lifecycle.
#include "platform/core/GameObject.h"

namespace isles {

class Scene;
GameObject* CopyHierarchy(Scene& scene, const GameObject& original, Transform* parent);

}  // namespace isles
