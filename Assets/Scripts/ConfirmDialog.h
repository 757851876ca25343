#pragma once
// A yes-or-no question over the HUD for a step that cannot be undone (Home starts the game over).
// The `ask` button shows `dialog` instead of acting; `yes` hides it and runs the `onConfirm`
// bindings (the step itself), `no` only hides it. The dialog should cover the screen with a
// backdrop that takes hits, so nothing behind it is pressed while the question stands.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/OperationBinding.h"

namespace isles {
class Button;
}

class ConfirmDialog : public isles::Behaviour {
    ISLES_COMPONENT(ConfirmDialog)
public:
    isles::Ref<isles::Button> ask;
    isles::Ref<isles::GameObject> dialog;
    isles::Ref<isles::Button> yes;
    isles::Ref<isles::Button> no;
    std::vector<isles::OperationBinding> onConfirm;

    void Reflect(isles::Archive& ar) override;
    void Operations(isles::OperationTable& ops) override;
    void Start() override;

    void Ask();
    void Confirm();
    void Dismiss();
    bool IsAsking() const;
};
