#include "platform/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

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

}  // namespace isles::physics_detail
