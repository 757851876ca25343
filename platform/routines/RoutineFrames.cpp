#include "platform/routines/RoutineFrames.h"

#include <new>

#include "platform/util/ThreadFreeLists.h"

namespace isles::routine_detail {

namespace {

constexpr std::size_t kGranule = 64;        // classes are multiples of this
constexpr std::size_t kClasses = 16;        // up to 1 KiB
constexpr std::size_t kKeptPerClass = 256;  // bounds what a burst of routines leaves behind

struct FramesTag;
using Lists = ThreadFreeLists<kClasses, FramesTag>;

// The class of a frame size, or kClasses when it is too big to keep.
std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }

}  // namespace

void* AllocateFrame(std::size_t size) {
    std::size_t c = ClassOf(size);
    if (c < kClasses)
        if (Lists* lists = Lists::Mine()) {
            if (void* frame = lists->Take(c)) return frame;
            return ::operator new((c + 1) * kGranule);
        }
    return ::operator new(size);
}

void FreeFrame(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    std::size_t c = ClassOf(size);
    if (c < kClasses)
        if (Lists* lists = Lists::Mine(); lists && lists->Keep(c, frame, kKeptPerClass)) return;
    ::operator delete(frame);
}

void ReserveFrames(std::size_t perClass) {
    Lists* lists = Lists::Mine();
    if (!lists) return;
    for (std::size_t c = 0; c < kClasses; ++c)
        for (std::size_t n = lists->Count(c); n < perClass; ++n) {
            void* frame = ::operator new((c + 1) * kGranule);
            if (!lists->Keep(c, frame, kKeptPerClass)) {
                ::operator delete(frame);
                break;
            }
        }
}

}  // namespace isles::routine_detail
