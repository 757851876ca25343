/*
 * Resolves a binding's target, takes handles to the matching components and calls the operation on
 * those still alive, counting the ones that accept it.
 */
#include "platform/ui/OperationBinding.h"

#include <vector>

#include "platform/util/Log.h"

namespace isles {

int OperationBinding::Invoke(const std::string& arg) const {
    GameObject* go = target.Get();
    if (!go || go->IsDestroying()) {
        Log::Warning("UI binding to '" + operation + "' has no live target");
        return 0;
    }
    // The binding's own argument wins, so a slider's value text reaches only bindings whose
    // argument is empty.
    const std::string& useArg = argument.empty() ? arg : argument;
    // Copy first: an operation may add or remove components on its own object.
    std::vector<RefBase> comps;
    for (auto& c : go->Components())
        if (component.empty() || c->TypeName() == component) comps.emplace_back(c.get());
    int called = 0;
    for (auto& ref : comps) {
        auto* c = static_cast<Component*>(ref.GetObject());
        // An earlier call in this loop may have destroyed a later component, so each handle is
        // checked just before use.
        if (c && !c->IsDestroying() && c->CallOperation(operation, useArg)) ++called;
    }
    if (called == 0)
        Log::Warning("No component on '" + go->name + "' offers the operation '" + operation + "'");
    return called;
}

}  // namespace isles
