#pragma once
// Component types by name, for scene files. Game components register themselves with
// ISLES_REGISTER_COMPONENT(Type) in their .cpp; platform subsystems register theirs from a
// function the scene calls (static libraries would drop self-registering units).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace isles {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static ComponentRegistry& Instance();

    void Register(std::string_view name, Factory factory);
    template <class T>
    void Register() {
        Register(T::kTypeName, [] { return std::make_unique<T>(); });
    }
    std::unique_ptr<Component> Create(std::string_view name) const;  // null when unknown
    bool Has(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

template <class T>
struct ComponentRegistrar {
    ComponentRegistrar() { ComponentRegistry::Instance().Register<T>(); }
};

}  // namespace isles

#define ISLES_REGISTER_COMPONENT(Type) \
    static ::isles::ComponentRegistrar<Type> isles_registrar_##Type;
