#pragma once
// Free lists of heap blocks by size class shared by every thread, behind one lock: the meeting place
// of blocks that move between threads (taken on one, freed on another), and of spare blocks put
// aside ahead of need. Like ThreadFreeLists, every block is one that ::operator new gave, and the
// lists give theirs back to ::operator delete when the program ends; after that Get() returns null
// and the caller goes to the heap directly.
#include <cstddef>
#include <mutex>
#include <new>

#include "platform/util/ThreadFreeLists.h"

namespace isles {

// `Tag` makes each user's lists their own (their classes mean different sizes).
template <std::size_t Classes, class Tag>
class SharedFreeLists {
public:
    SharedFreeLists(const SharedFreeLists&) = delete;
    SharedFreeLists& operator=(const SharedFreeLists&) = delete;

    static SharedFreeLists* Get() {
        static SharedFreeLists lists;
        return gone_ ? nullptr : &lists;
    }

    // A kept block of class `c`, or null when that list is empty. The block's bytes are left over.
    void* Take(std::size_t c) {
        std::lock_guard<std::mutex> lock(mutex_);
        return lists_.Take(c);
    }

    // Keeps `block` in class `c`'s list unless the list holds `limit` blocks already; false when
    // it was not kept (the caller frees it).
    bool Keep(std::size_t c, void* block, std::size_t limit) {
        std::lock_guard<std::mutex> lock(mutex_);
        return lists_.Keep(c, block, limit);
    }

    std::size_t Count(std::size_t c) {
        std::lock_guard<std::mutex> lock(mutex_);
        return lists_.Count(c);
    }

private:
    SharedFreeLists() = default;
    ~SharedFreeLists() { gone_ = true; }

    static inline bool gone_ = false;
    std::mutex mutex_;
    free_lists_detail::Lists<Classes> lists_;
};

}  // namespace isles
