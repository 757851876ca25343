/*
 * Maintains, for each searched type, a list of matching live components. builtOrder_ only ever
 * grows, and each class's kind remembers how far along it has read. CatchUp closes that gap before
 * a list is first filled and before a component is added or removed, so the class's own set of
 * lists is complete when used.
 */
#include "platform/core/ComponentIndex.h"

#include <algorithm>

#include "platform/core/Component.h"

namespace isles {

bool ComponentKind::Learn(const Component& c, uint32_t type, TypeMatcher matches) {
    if (type >= answers_.size()) answers_.resize(type + 1, -1);
    bool yes = matches(c);
    answers_[type] = yes ? 1 : 0;
    return yes;
}

ComponentKind& ComponentIndex::KindOf(const Component& c) {
    auto& kind = kinds_[std::type_index(typeid(c))];
    if (!kind) kind = std::make_unique<ComponentKind>();
    return *kind;
}

void ComponentIndex::CatchUp(ComponentKind& kind, const Component& c) {
    // With builtOrder_ {5, 2} and listsSeen_ 1, only type 2 is tested, so no list is entered
    // twice.
    for (; kind.listsSeen_ < builtOrder_.size(); ++kind.listsSeen_) {
        uint32_t type = builtOrder_[kind.listsSeen_];
        if (kind.Is(c, type, lists_[type].matches)) kind.lists_.push_back(type);
    }
}

const std::vector<Component*>& ComponentIndex::ListOf(uint32_t type, TypeMatcher matches,
                                                        const std::vector<Component*>& live) {
    if (type >= lists_.size()) lists_.resize(type + 1);
    if (lists_[type].built) return lists_[type].items;
    lists_[type].built = true;
    lists_[type].matches = matches;
    // Must precede the loop: CatchUp reads builtOrder_ and matches to fill answers_[type], which
    // the loop then indexes.
    builtOrder_.push_back(type);
    // Every live component's class learns about the new list here, so Removed finds them all.
    for (Component* c : live) {
        ComponentKind& kind = *c->Kind();
        CatchUp(kind, *c);
        if (kind.answers_[type] == 1) lists_[type].items.push_back(c);
    }
    return lists_[type].items;
}

void ComponentIndex::Added(Component& c) {
    ComponentKind& kind = *c.Kind();
    CatchUp(kind, c);
    for (uint32_t type : kind.lists_) lists_[type].items.push_back(&c);
}

void ComponentIndex::Removed(Component& c) {
    ComponentKind& kind = *c.Kind();
    CatchUp(kind, c);
    const uint64_t seq = c.Life().sequence;
    for (uint32_t type : kind.lists_) {
        auto& items = lists_[type].items;
        // Appending only the newest keeps items sorted by sequence, which this binary search
        // needs.
        auto it = std::lower_bound(items.begin(), items.end(), seq,
                                   [](const Component* a, uint64_t s) { return a->Life().sequence < s; });
        if (it != items.end() && *it == &c) items.erase(it);
    }
}

void ComponentIndex::ClearLists() {
    // built stays true, so ListOf won't refill these from live; only Added does.
    for (List& l : lists_) l.items.clear();
}

}  // namespace isles
