/*
 * Holds the by-name operation lookup behind animation events, built once per component on demand,
 * and the enabled state that components report to their scene.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/SceneContext.h"

namespace isles {

// Wrapped to ignore the argument, so the table stores one kind of function.
void OperationTable::Add(std::string name, std::function<void()> op) {
    entries_.push_back({std::move(name), [op = std::move(op)](const std::string&) { op(); }});
}

void OperationTable::Add(std::string name, std::function<void(const std::string&)> op) {
    entries_.push_back({std::move(name), std::move(op)});
}

// Searches in the order added, so the first of two equal names is called.
bool OperationTable::Call(std::string_view name, const std::string& arg) const {
    for (const auto& e : entries_) {
        if (e.name == name) {
            e.op(arg);
            return true;
        }
    }
    return false;
}

bool OperationTable::Has(std::string_view name) const {
    for (const auto& e : entries_)
        if (e.name == name) return true;
    return false;
}

SceneContext& Component::scene() const { return gameObject_->scene(); }

bool Component::CallOperation(std::string_view name, const std::string& arg) {
    // A component's operations are bound to it and fixed by its class, so the table is made once:
    // animation events call into it several times a second.
    PrepareOperations();
    return operations_->Call(name, arg);
}

// Later calls return at once; the virtual Operations fills the table a single time.
void Component::PrepareOperations() {
    if (operations_) return;
    operations_ = std::make_unique<OperationTable>();
    Operations(*operations_);
}

void Component::TakeInstancePlace(uint32_t typeId) { scene().SetInstance(typeId, *this); }

// A template's components never count as active, whatever their flags.
bool Component::IsActiveAndEnabled() const {
    return IsEnabled() && gameObject_->activeInHierarchy() && !gameObject_->IsTemplate();
}

// The scene hears of real changes only; on a template just the flag is kept.
void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!gameObject().IsTemplate()) scene().OnEnabledChanged(*this);
}

}  // namespace isles
