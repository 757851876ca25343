#pragma once
// Per-thread free lists of heap blocks by size class. A block freed into its class's list is handed
// out again by the next request of that class, so memory that comes and goes every frame stops
// reaching the heap. The caller picks the classes, the size of a class's blocks and how many a list
// keeps; every block is one that ::operator new gave, and the lists give it back to
// ::operator delete when the thread ends. A block may be freed on another thread than it was taken
// on and simply joins that thread's lists.
//
// After the thread's lists are destroyed, Mine() returns null and the caller goes to the heap
// directly: an object kept in a static may free its blocks after the thread's own objects are gone.
#include <cstddef>
#include <new>

namespace isles {

namespace free_lists_detail {

// The lists themselves, by size class, with no say over who may touch them: the per-thread and the
// shared lists below each hold one.
template <std::size_t Classes>
class Lists {
public:
    Lists() = default;
    Lists(const Lists&) = delete;
    Lists& operator=(const Lists&) = delete;
    // Gives every kept block back to the heap.
    ~Lists() {
        for (Spare*& head : heads_)
            while (head) {
                Spare* s = head;
                head = s->next;
                ::operator delete(s);
            }
    }

    void* Take(std::size_t c) {
        Spare* s = heads_[c];
        if (!s) return nullptr;
        heads_[c] = s->next;
        --counts_[c];
        return s;
    }

    bool Keep(std::size_t c, void* block, std::size_t limit) {
        if (counts_[c] >= limit) return false;
        auto* s = static_cast<Spare*>(block);
        s->next = heads_[c];
        heads_[c] = s;
        ++counts_[c];
        return true;
    }

    std::size_t Count(std::size_t c) const { return counts_[c]; }

private:
    struct Spare {
        Spare* next;
    };
    Spare* heads_[Classes] = {};
    std::size_t counts_[Classes] = {};
};

}  // namespace free_lists_detail

// `Tag` makes each user's lists their own (their classes mean different sizes).
template <std::size_t Classes, class Tag>
class ThreadFreeLists {
public:
    ThreadFreeLists(const ThreadFreeLists&) = delete;
    ThreadFreeLists& operator=(const ThreadFreeLists&) = delete;

    static ThreadFreeLists* Mine() {
        if (gone_) return nullptr;
        thread_local ThreadFreeLists lists;
        return &lists;
    }

    // A kept block of class `c`, or null when that list is empty. The block's bytes are left over.
    void* Take(std::size_t c) { return lists_.Take(c); }

    // Keeps `block` in class `c`'s list unless the list holds `limit` blocks already; false when
    // it was not kept (the caller frees it).
    bool Keep(std::size_t c, void* block, std::size_t limit) { return lists_.Keep(c, block, limit); }

    // How many blocks class `c`'s list holds.
    std::size_t Count(std::size_t c) const { return lists_.Count(c); }

private:
    ThreadFreeLists() = default;
    ~ThreadFreeLists() { gone_ = true; }

    static inline thread_local bool gone_ = false;
    free_lists_detail::Lists<Classes> lists_;
};

}  // namespace isles
