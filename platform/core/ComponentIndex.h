#pragma once
// The scene's index of its components by class, so a search costs what it finds rather than the
// size of the world. Each class a search names (a "searched type", numbered by TypeIdOf) gets a
// list of the live components that are of it, subclasses included, in creation order: built on
// the first search for it, then kept as components come and go. Whether a component's class is
// of a searched type is worked out once per pair of classes and then read from the class's kind.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace isles {

class Component;

using TypeMatcher = bool (*)(const Component&);

template <class T>
bool IsOfType(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
}

// What the scene knows about one concrete component class.
class ComponentKind {
public:
    bool Is(const Component& c, uint32_t type, TypeMatcher matches) {
        if (type < answers_.size() && answers_[type] >= 0) return answers_[type] != 0;
        return Learn(c, type, matches);
    }

private:
    friend class ComponentIndex;
    bool Learn(const Component& c, uint32_t type, TypeMatcher matches);

    std::vector<int8_t> answers_;  // by searched type: -1 not asked yet, 0 no, 1 yes
    std::vector<uint32_t> lists_;  // searched types whose lists hold this class's components
    size_t listsSeen_ = 0;         // how many of the index's lists were checked for this class
};

class ComponentIndex {
public:
    ComponentKind& KindOf(const Component& c);
    // The live components of a searched type in creation order, destroyed-marked and inactive
    // ones included (searches filter those). `live` is every live component in creation order.
    const std::vector<Component*>& ListOf(uint32_t type, TypeMatcher matches, const std::vector<Component*>& live);
    // A component joined the live ones (always the newest) or left them.
    void Added(Component& c);
    void Removed(Component& c);
    void ClearLists();

private:
    struct List {
        std::vector<Component*> items;
        TypeMatcher matches = nullptr;
        bool built = false;
    };
    void CatchUp(ComponentKind& kind, const Component& c);

    std::unordered_map<std::type_index, std::unique_ptr<ComponentKind>> kinds_;
    std::vector<List> lists_;           // by searched type
    std::vector<uint32_t> builtOrder_;  // searched types with a list, in the order they were built
};

// A component found to be of T, as a T.
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
    else return dynamic_cast<T*>(c);
}

}  // namespace isles
