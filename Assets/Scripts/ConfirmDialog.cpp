/*
 * Keeps the state of the question in one place, the active flag of `dialog`: Ask sets it, Dismiss
 * clears it and Confirm acts only while it is set. Start wires the three buttons to the same
 * methods that are offered as named operations.
 */
#include "ConfirmDialog.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Button.h"

using namespace isles;

void ConfirmDialog::Reflect(Archive& ar) {
    Field(ar, "ask", ask);
    Field(ar, "dialog", dialog);
    Field(ar, "yes", yes);
    Field(ar, "no", no);
    Field(ar, "onConfirm", onConfirm);
}

void ConfirmDialog::Operations(OperationTable& ops) {
    ops.Add("Ask", [this] { Ask(); });
    ops.Add("Confirm", [this] { Confirm(); });
    ops.Add("Dismiss", [this] { Dismiss(); });
}

void ConfirmDialog::Start() {
    if (dialog) dialog->SetActive(false);
    if (ask) ask->AddListener([this] { Ask(); });
    if (yes) yes->AddListener([this] { Confirm(); });
    if (no) no->AddListener([this] { Dismiss(); });
}

void ConfirmDialog::Ask() {
    if (dialog) dialog->SetActive(true);
}

void ConfirmDialog::Confirm() {
    // A second press while the step is already under way asks nothing more of it.
    if (!IsAsking()) return;
    // Hidden before the bindings run, so a Confirm made from inside a binding stops at IsAsking.
    Dismiss();
    auto bindings = onConfirm;  // a bound step may replace the scene
    for (const OperationBinding& b : bindings) b.Invoke();
}

void ConfirmDialog::Dismiss() {
    if (dialog) dialog->SetActive(false);
}

// Without a dialog this is false, and Confirm then runs no bindings.
bool ConfirmDialog::IsAsking() const { return dialog && dialog->activeSelf(); }

ISLES_REGISTER_COMPONENT(ConfirmDialog)
