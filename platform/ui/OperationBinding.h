#pragma once
// A designer's link from a UI event to a named operation (the same table that clip events use):
// the components on `target` that offer `operation` are called with `argument`; when
// `component` is set, only components of that type name are asked.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"

namespace isles {

struct OperationBinding {
    Ref<GameObject> target;
    std::string component;
    std::string operation;
    std::string argument;

    void Reflect(Archive& ar) {
        Field(ar, "target", target);
        Field(ar, "component", component);
        Field(ar, "operation", operation);
        Field(ar, "argument", argument);
    }

    // Calls the operation with `arg` (the binding's own argument when that is set); returns how
    // many components ran it. A dead target or an operation nobody offers is logged and skipped.
    int Invoke(const std::string& arg = {}) const;
};

}  // namespace isles
