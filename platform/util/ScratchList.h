#pragma once
// Working lists for code that may run inside itself (activating an object wakes components, whose
// Awake or OnEnable may activate other objects). Each level of nesting gets its own list, kept
// from one use to the next, so the common case reuses storage instead of allocating. A lease hands
// the list out empty and gives it back when it goes out of scope. One pool per thread.
#include <memory>
#include <vector>

namespace isles {

template <class T>
class ScratchList {
public:
    class Lease {
    public:
        explicit Lease(ScratchList& pool) : pool_(pool) {
            if (pool_.depth_ == pool_.lists_.size()) pool_.lists_.push_back(std::make_unique<std::vector<T>>());
            list_ = pool_.lists_[pool_.depth_++].get();
            list_->clear();
        }
        ~Lease() {
            list_->clear();
            --pool_.depth_;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        std::vector<T>& operator*() { return *list_; }
        std::vector<T>* operator->() { return list_; }

    private:
        ScratchList& pool_;
        std::vector<T>* list_;
    };

    static ScratchList& ForThread() {
        thread_local ScratchList pool;
        return pool;
    }

private:
    std::vector<std::unique_ptr<std::vector<T>>> lists_;  // by nesting depth; addresses stay put
    size_t depth_ = 0;
};

}  // namespace isles
