#pragma once
// Free lists of heap blocks by size class shared by every thread, behind one lock: the meeting place
// of blocks that move between threads (taken on one, freed on another), and of spare blocks put
// aside ahead of need. Like ThreadFreeLists, every block is one that ::operator new gave, and the
// lists give theirs back to ::operator delete when the program ends; after that Get() returns null
// and the caller goes to the heap directly.
#include <cstddef>
#include <mutex>
#include <new>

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
        Spare* s = heads_[c];
        if (!s) return nullptr;
        heads_[c] = s->next;
        --counts_[c];
        return s;
    }

    // Keeps `block` in class `c`'s list unless the list holds `limit` blocks already; false when
    // it was not kept (the caller frees it).
    bool Keep(std::size_t c, void* block, std::size_t limit) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (counts_[c] >= limit) return false;
        auto* s = static_cast<Spare*>(block);
        s->next = heads_[c];
        heads_[c] = s;
        ++counts_[c];
        return true;
    }

    std::size_t Count(std::size_t c) {
        std::lock_guard<std::mutex> lock(mutex_);
        return counts_[c];
    }

private:
    struct Spare {
        Spare* next;
    };

    SharedFreeLists() = default;
    ~SharedFreeLists() {
        gone_ = true;
        for (Spare*& head : heads_)
            while (head) {
                Spare* s = head;
                head = s->next;
                ::operator delete(s);
            }
    }

    static inline bool gone_ = false;
    std::mutex mutex_;
    Spare* heads_[Classes] = {};
    std::size_t counts_[Classes] = {};
};

}  // namespace isles
