#pragma once
// The widget of a kind on a template copy's direct child of a given name ("Icon", "ProgressText"
// …), or none when the child or its widget is missing; the callers report which part was missing.
#include "platform/core/GameObject.h"

template <class T>
T* ChildPart(const isles::GameObject& entry, const char* name) {
    isles::Transform* child = entry.transform().Find(name);
    return child ? child->gameObject().GetComponent<T>() : nullptr;
}
