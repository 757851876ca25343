#include "platform/routines/RoutineFrames.h"

#include <new>

namespace isles::routine_detail {

namespace {

constexpr std::size_t kGranule = 64;        // classes are multiples of this
constexpr std::size_t kClasses = 16;        // up to 1 KiB
constexpr std::size_t kKeptPerClass = 256;  // bounds what a burst of routines leaves behind

struct Spare {
    Spare* next;
};

// Set once the thread's pool is gone: frames freed later (a scene kept in a static ends after the
// thread's own objects) go straight back to the heap.
thread_local bool t_poolGone = false;

struct Pool {
    Spare* heads[kClasses] = {};
    std::size_t counts[kClasses] = {};
    ~Pool() {
        t_poolGone = true;
        for (Spare*& head : heads)
            while (head) {
                Spare* f = head;
                head = f->next;
                ::operator delete(f);
            }
    }
};

Pool& ThreadPool() {
    thread_local Pool pool;
    return pool;
}

// The class of a frame size, or kClasses when it is too big to keep.
std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }

}  // namespace

void* AllocateFrame(std::size_t size) {
    std::size_t c = ClassOf(size);
    if (c >= kClasses || t_poolGone) return ::operator new(size);
    Pool& pool = ThreadPool();
    if (Spare* f = pool.heads[c]) {
        pool.heads[c] = f->next;
        --pool.counts[c];
        return f;
    }
    return ::operator new((c + 1) * kGranule);
}

void FreeFrame(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    std::size_t c = ClassOf(size);
    if (c >= kClasses || t_poolGone) {
        ::operator delete(frame);
        return;
    }
    Pool& pool = ThreadPool();
    if (pool.counts[c] >= kKeptPerClass) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<Spare*>(frame);
    f->next = pool.heads[c];
    pool.heads[c] = f;
    ++pool.counts[c];
}

}  // namespace isles::routine_detail
