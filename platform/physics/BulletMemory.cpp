#include "platform/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <vector>

#include "platform/util/HeaderedBlocks.h"

namespace isles::physics_detail {

namespace {
struct BulletTag;
using Blocks = HeaderedBlocks<BulletTag>;
}  // namespace

void InstallBulletMemory() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(Blocks::Allocate, Blocks::Free);
        return true;
    }();
    (void)installed;
}

void ReserveBulletBlocks(std::size_t size, std::size_t count) {
    // Through Bullet's own aligned allocation, so the blocks are of the very class it will ask
    // for; freed at once, they wait in the lists (up to each list's limit).
    std::vector<void*> blocks(count);
    for (void*& b : blocks) b = btAlignedAlloc(size, 16);
    for (void* b : blocks) btAlignedFree(b);
}

// About 1.2 MiB. Bullet's small objects (pairs, algorithms, manifolds' points) and the short
// arrays of the solver's islands grow with the world shown, many at a time; its solver's arrays
// grow by a body's or a constraint's size at a time.
void WarmBulletBlocks() { Blocks::Warm(64, 8, 16, 128 * 1024); }

}  // namespace isles::physics_detail
