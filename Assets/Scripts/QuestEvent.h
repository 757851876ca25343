#pragma once
// A multicast notification about one side quest. A handler is a component and one of its
// operations; handlers are added and removed by that pair, run in the order added, and one whose
// component is gone is skipped. Raising with no handlers does nothing.
#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "platform/core/Object.h"

struct SideQuest;

class QuestEvent {
public:
    using Arg = std::shared_ptr<SideQuest>;

    template <class C>
    void Add(C& target, void (C::*method)(Arg)) {
        Handler h = Key(target, method);
        C* self = &target;
        h.call = [self, method](const Arg& quest) { (self->*method)(quest); };
        handlers_.push_back(std::move(h));
    }
    // Removes the most recent subscription of this pair; nothing when there is none.
    template <class C>
    void Remove(C& target, void (C::*method)(Arg)) {
        Handler key = Key(target, method);
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
            if (it->Same(key)) {
                handlers_.erase(std::next(it).base());
                return;
            }
        }
    }
    // A handler may change the subscriptions; this raise keeps the list it began with.
    void Raise(const Arg& quest) const {
        std::vector<Handler> snapshot = handlers_;
        for (const Handler& h : snapshot)
            if (h.target) h.call(quest);
    }
    size_t HandlerCount() const { return handlers_.size(); }

private:
    using AnyMethod = void (isles::Object::*)();
    struct Handler {
        isles::RefBase target;
        std::type_index type{typeid(void)};
        unsigned char method[sizeof(AnyMethod)] = {};
        std::function<void(const Arg&)> call;
        bool Same(const Handler& o) const {
            return target == o.target && type == o.type && std::memcmp(method, o.method, sizeof method) == 0;
        }
    };

    template <class C>
    static Handler Key(C& target, void (C::*method)(Arg)) {
        static_assert(sizeof(method) == sizeof(AnyMethod), "plain member operations only");
        Handler h;
        h.target = isles::RefBase(&target);
        h.type = std::type_index(typeid(C));
        std::memcpy(h.method, &method, sizeof method);
        return h;
    }

    std::vector<Handler> handlers_;
};
