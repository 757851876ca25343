#pragma once
// Values that outlive one scene: a host hands one session to every scene it loads in turn, so a
// reload still sees them; a scene made on its own has a session of its own, and two hosts side
// by side share nothing. Keyed by type.
#include <memory>
#include <vector>

#include "platform/core/TypeId.h"

namespace isles {

class SceneSession {
public:
    template <class T>
    T& Get() {
        uint32_t id = TypeIdOf<T>();
        if (id >= values_.size()) values_.resize(id + 1);
        if (!values_[id]) values_[id] = std::make_shared<T>();
        return *static_cast<T*>(values_[id].get());
    }

private:
    std::vector<std::shared_ptr<void>> values_;
};

}  // namespace isles
