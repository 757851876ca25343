#pragma once
// A pressable UI element. A click runs the scene file's bindings (named operations on other
// objects), then the listeners code added, in the order added. A click on a button that is not
// interactable, disabled or hidden does nothing. Its hit area is the UiRect on its object.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/OperationBinding.h"

namespace isles {

class Button final : public Behaviour {
    ISLES_COMPONENT(Button)
public:
    using ListenerId = int;

    bool interactable = true;
    std::vector<OperationBinding> onClick;

    void Reflect(Archive& ar) override {
        Field(ar, "interactable", interactable);
        Field(ar, "onClick", onClick);
    }

    ListenerId AddListener(std::function<void()> listener);
    void RemoveListener(ListenerId id);
    // Removes the listeners added by code; the scene file's bindings stay.
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }

    bool IsInteractable() const { return interactable && IsActiveAndEnabled() && !IsDestroying(); }
    // Returns whether the click was delivered.
    bool Click();

private:
    // Shared, so a call walks its own list of them (listeners may add or remove listeners, or
    // destroy this object) without copying the functions.
    using Call = std::shared_ptr<const std::function<void()>>;
    struct Listener {
        ListenerId id;
        Call call;
    };
    std::vector<Listener> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace isles
