#include "platform/ui/Button.h"

#include <algorithm>

namespace isles {

Button::ListenerId Button::AddListener(std::function<void()> listener) {
    ListenerId id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void Button::RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    // Listeners may add or remove listeners, or destroy this button: work on copies.
    auto bindings = onClick;
    auto listeners = listeners_;
    Ref<Button> self(this);
    for (const auto& b : bindings) b.Invoke();
    for (const auto& l : listeners) {
        if (!self) break;
        l.call();
    }
    return true;
}

}  // namespace isles
