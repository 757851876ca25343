/*
 * Counts up from 0; relaxed ordering is enough because only uniqueness matters.
 */
#include "platform/core/TypeId.h"

#include <atomic>

namespace isles::detail {

uint32_t NextTypeId() {
    static std::atomic<uint32_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace isles::detail
