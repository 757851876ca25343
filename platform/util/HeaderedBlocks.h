#pragma once
// Blocks for a library's malloc-like hooks (a free that is given no size): each block starts with
// a small header naming its size class, and comes from, and goes back to, per-thread free lists
// (ThreadFreeLists.h), so memory that comes and goes every frame stops reaching the heap. The
// heap (operator new) is asked only when a list is empty or a block is too big to keep.
//
// Classes: 16-byte steps up to 1 KiB, then powers of two up to 128 KiB (sizes include the header:
// a tile's 64 KiB heightfield needs the 128 KiB class);
// each class keeps at most 1 MiB per thread. A block freed on another thread than the one that took
// it (a tile's data made on the navigation thread and dropped on the frame's) goes to lists shared
// by the threads (SharedFreeLists.h, at most 1 MiB a class too), where a thread whose own list is
// empty looks before the heap; so blocks that cross threads come back instead of piling up on the
// freeing side. `Warm` fills the shared lists ahead (at a scene's load), so a build that needs more
// blocks of some size than ever before takes them there. A block without our header (made by the library's
// own allocator before the hooks were set) goes back to free. Under AddressSanitizer every block
// goes straight back to the heap, so a use after free inside the library is still caught there.
// `Tag` gives each library lists of its own.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/util/SharedFreeLists.h"
#include "platform/util/ThreadFreeLists.h"

namespace isles {

namespace headered_detail {

struct Header {
    uint64_t magic;
    uint32_t cls;
    uint32_t owner;  // the thread that took it (ThreadNumber)
};
static_assert(sizeof(Header) == 16);  // keeps the payload as aligned as malloc's
constexpr uint64_t kMagic = 0x42554c4c4d454d31ull;
constexpr uint32_t kNoClass = 0xffffffffu;
constexpr std::size_t kSmallStep = 16, kSmallLimit = 1024, kLargeLimit = 131072;
constexpr uint32_t kSmallClasses = kSmallLimit / kSmallStep;  // class c holds (c + 1) * 16 bytes
constexpr uint32_t kClasses = kSmallClasses + 7;              // 2, 4, 8, 16, 32, 64, 128 KiB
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

// A number of the calling thread's own, never 0 (a block made without lists has owner 0).
inline uint32_t ThreadNumber() {
    static std::atomic<uint32_t> next{1};
    thread_local const uint32_t mine = next.fetch_add(1, std::memory_order_relaxed);
    return mine;
}

}  // namespace headered_detail

template <class Tag>
struct HeaderedBlocks {
    using Lists = ThreadFreeLists<headered_detail::kClasses, Tag>;
    using Shared = SharedFreeLists<headered_detail::kClasses, Tag>;

    static void* Allocate(std::size_t size) {
        using namespace headered_detail;
        std::size_t total = size + sizeof(Header);
        uint32_t c = ClassOf(total);
        Lists* lists = c != kNoClass ? Lists::Mine() : nullptr;
        const uint32_t owner = lists ? ThreadNumber() : 0;
        if (lists) {
            total = ClassSize(c);
            void* block = lists->Take(c);
            if (!block)
                if (Shared* shared = Shared::Get()) block = shared->Take(c);
            if (block) {
                auto* h = static_cast<Header*>(block);  // a kept block's header was overwritten
                *h = {kMagic, c, owner};
                return h + 1;
            }
        } else {
            c = kNoClass;
        }
        auto* h = static_cast<Header*>(::operator new(total));
        *h = {kMagic, c, owner};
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
        if (kKeepSpares && c != kNoClass) {
            const std::size_t limit = kKeptBytesPerClass / ClassSize(c);
            Lists* lists = Lists::Mine();
            if (lists && h->owner == ThreadNumber() && lists->Keep(c, h, limit)) return;
            if (Shared* shared = Shared::Get(); shared && shared->Keep(c, h, limit)) return;
        }
        ::operator delete(h);
    }

    // Tops the shared lists up to `tinyBlocks` spare blocks in each class up to 256 bytes (where a
    // library's small objects and short arrays live), `smallBlocks` in each one up to 1 KiB, and
    // `largeBlocks` in each larger one (fewer where that passes `largeBytes`, one at least). Does
    // nothing under AddressSanitizer.
    static void Warm(std::size_t tinyBlocks, std::size_t smallBlocks, std::size_t largeBlocks,
                     std::size_t largeBytes) {
        using namespace headered_detail;
        if (!kKeepSpares) return;
        Shared* shared = Shared::Get();
        if (!shared) return;
        for (uint32_t c = 0; c < kClasses; ++c) {
            const std::size_t size = ClassSize(c);
            const std::size_t want = size <= 256             ? tinyBlocks
                                     : c < kSmallClasses     ? smallBlocks
                                                             : std::min(largeBlocks, std::max<std::size_t>(largeBytes / size, 1));
            for (std::size_t n = shared->Count(c); n < want; ++n) {
                auto* h = static_cast<Header*>(::operator new(size));
                *h = {kMagic, c, 0};
                if (!shared->Keep(c, h, want)) {
                    ::operator delete(h);
                    break;
                }
            }
        }
    }
};

}  // namespace isles
