#pragma once
// Storage for routine frames. A routine's frame lives on the heap from its start to its end, and
// the game restarts the same few routines all the time (a hit restarts the flash and the hide
// timer), so freed frames are kept by size class and handed to the next routine of that size.
// One pool per thread; a frame may end on another thread than it began and simply joins that
// thread's pool. Frames above the largest class, and frames beyond what a class keeps, go straight
// back to the heap.
#include <cstddef>

namespace isles::routine_detail {

void* AllocateFrame(std::size_t size);
void FreeFrame(void* frame, std::size_t size) noexcept;

// Tops this thread's pool up to `perClass` spare frames in every class, so that many more
// routines of a size than ever before can run at once without the heap.
void ReserveFrames(std::size_t perClass);

}  // namespace isles::routine_detail
