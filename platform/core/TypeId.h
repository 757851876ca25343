#pragma once
// Small dense numbers for C++ types, handed out on first use, for tables indexed by type (a
// scene's single instances, its search index). Safe to ask from several threads.
#include <cstdint>

namespace isles {

namespace detail {
uint32_t NextTypeId();
}

template <class T>
uint32_t TypeIdOf() {
    static const uint32_t id = detail::NextTypeId();
    return id;
}

}  // namespace isles
