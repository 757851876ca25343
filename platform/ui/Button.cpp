/*
 * Hands out increasing ids for code listeners and, on a click, runs snapshots of the bindings and
 * then of the listeners, so changes made meanwhile count from the next click.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/util/ScratchList.h"

namespace isles {

Button::ListenerId Button::AddListener(std::function<void()> listener) {
    ListenerId id = nextId_++;
    listeners_.push_back({id, std::make_shared<const std::function<void()>>(std::move(listener))});
    return id;
}

void Button::RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    // Listeners may add or remove listeners, or destroy this button: work on copies.
    auto bindings = onClick;
    ScratchList<Call>::Lease calls(ScratchList<Call>::ForThread());
    for (const auto& l : listeners_) calls->push_back(l.call);
    // Reads null once a callback has destroyed the button, which ends the listener loop; bindings
    // left in the copy still run.
    Ref<Button> self(this);
    for (const auto& b : bindings) b.Invoke();
    for (const Call& call : *calls) {
        if (!self) break;
        (*call)();
    }
    return true;
}

}  // namespace isles
