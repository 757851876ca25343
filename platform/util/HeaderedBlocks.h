#pragma once
// Blocks for a library's malloc-like hooks (a free that is given no size): each block starts with
// a small header naming its size class, and comes from, and goes back to, per-thread free lists
// (ThreadFreeLists.h), so memory that comes and goes every frame stops reaching the heap. The
// heap (operator new) is asked only when a list is empty or a block is too big to keep.
//
// Classes: 16-byte steps up to 1 KiB, then powers of two up to 64 KiB (sizes include the header);
// each class keeps at most 1 MiB per thread. A block without our header (made by the library's
// own allocator before the hooks were set) goes back to free. Under AddressSanitizer every block
// goes straight back to the heap, so a use after free inside the library is still caught there.
// `Tag` gives each library lists of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/util/ThreadFreeLists.h"

namespace isles {

namespace headered_detail {

struct Header {
    uint64_t magic;
    uint32_t cls;
    uint32_t unused;
};
static_assert(sizeof(Header) == 16);  // keeps the payload as aligned as malloc's
constexpr uint64_t kMagic = 0x42554c4c4d454d31ull;
constexpr uint32_t kNoClass = 0xffffffffu;
constexpr std::size_t kSmallStep = 16, kSmallLimit = 1024, kLargeLimit = 65536;
constexpr uint32_t kSmallClasses = kSmallLimit / kSmallStep;  // class c holds (c + 1) * 16 bytes
constexpr uint32_t kClasses = kSmallClasses + 6;              // 2, 4, 8, 16, 32, 64 KiB
constexpr std::size_t kKeptBytesPerClass = std::size_t{1} << 20;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepSpares = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kKeepSpares = false;
#else
constexpr bool kKeepSpares = true;
#endif
#else
constexpr bool kKeepSpares = true;
#endif

inline uint32_t ClassOf(std::size_t total) {
    if (total <= kSmallLimit) return static_cast<uint32_t>((total - 1) / kSmallStep);
    if (total > kLargeLimit) return kNoClass;
    uint32_t c = kSmallClasses;
    for (std::size_t size = 2 * kSmallLimit; size < total; size *= 2) ++c;
    return c;
}

inline std::size_t ClassSize(uint32_t c) {
    if (c < kSmallClasses) return (c + 1) * kSmallStep;
    return (2 * kSmallLimit) << (c - kSmallClasses);
}

}  // namespace headered_detail

template <class Tag>
struct HeaderedBlocks {
    using Lists = ThreadFreeLists<headered_detail::kClasses, Tag>;

    static void* Allocate(std::size_t size) {
        using namespace headered_detail;
        std::size_t total = size + sizeof(Header);
        uint32_t c = ClassOf(total);
        Lists* lists = c != kNoClass ? Lists::Mine() : nullptr;
        if (lists) {
            total = ClassSize(c);
            if (void* block = lists->Take(c)) {
                auto* h = static_cast<Header*>(block);  // a kept block's header was overwritten
                *h = {kMagic, c, 0};
                return h + 1;
            }
        } else {
            c = kNoClass;
        }
        auto* h = static_cast<Header*>(::operator new(total));
        *h = {kMagic, c, 0};
        return h + 1;
    }

    static void Free(void* p) {
        using namespace headered_detail;
        if (!p) return;
        Header* h = static_cast<Header*>(p) - 1;
        if (h->magic != kMagic) {
            std::free(p);  // the library's own allocator made it, before the hooks were set
            return;
        }
        uint32_t c = h->cls;
        if (kKeepSpares && c != kNoClass)
            if (Lists* lists = Lists::Mine(); lists && lists->Keep(c, h, kKeptBytesPerClass / ClassSize(c)))
                return;
        ::operator delete(h);
    }
};

}  // namespace isles
