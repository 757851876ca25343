/*
 * Keeps one process-wide table from names to factories and makes components from it on request.
 */
#include "platform/core/ComponentRegistry.h"

namespace isles {

ComponentRegistry& ComponentRegistry::Instance() {
    // Constructed on the first call, so registrars running during static initialisation can use it
    // in whatever order they run.
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Register(std::string_view name, Factory factory) {
    // Registering a name again replaces its earlier factory.
    factories_[std::string(name)] = std::move(factory);
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(std::string_view name) const { return factories_.count(name) > 0; }

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& [n, f] : factories_) out.push_back(n);
    return out;
}

}  // namespace isles
