#include "platform/navigation/NavMemory.h"

#include <DetourAlloc.h>
#include <RecastAlloc.h>

#include "platform/util/HeaderedBlocks.h"

namespace isles::nav_detail {

namespace {
struct NavTag;
using Blocks = HeaderedBlocks<NavTag>;

void* RecastAllocate(size_t size, rcAllocHint) { return Blocks::Allocate(size); }
void* DetourAllocate(size_t size, dtAllocHint) { return Blocks::Allocate(size); }
}  // namespace

void InstallNavMemory() {
    static const bool installed = [] {
        rcAllocSetCustom(RecastAllocate, Blocks::Free);
        dtAllocSetCustom(DetourAllocate, Blocks::Free);
        return true;
    }();
    (void)installed;
}

// About 2.8 MiB: each tile a reveal adds keeps its layers' data (most of it a few KiB) for good,
// and a tile's heightfield takes a few blocks of 64 KiB while it is built.
void WarmNavMemory() { Blocks::Warm(16, 8, 32, 512 * 1024); }

}  // namespace isles::nav_detail
