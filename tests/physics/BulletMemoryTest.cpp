// Bullet's allocations come from our size-class pool: every block must hold all its bytes and keep
// Bullet's alignment, whatever sizes come and go around it.
#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/physics/BulletMemory.h"

namespace {

struct Block {
    unsigned char* p;
    size_t size;
    unsigned char fill;
};

bool Intact(const Block& b) {
    for (size_t i = 0; i < b.size; ++i)
        if (b.p[i] != b.fill) return false;
    return true;
}

}  // namespace

TEST(PhysicsBulletMemory, BlocksOfEverySizeKeepTheirBytesAndAlignmentWhileOthersComeAndGo) {
    // Sizes around every edge of the classes: the 16-byte steps, the end of the small classes, the
    // powers of two, and past the largest class.
    std::vector<size_t> sizes = {1, 15, 16, 17, 100, 960, 975, 976, 977, 1000, 1008, 1009, 2000,
                                 2032, 2033, 4096, 30000, 65000, 65504, 65536, 70000, 200000};
    isles::physics_detail::InstallBulletMemory();  // set before main already; this only makes sure
    std::vector<Block> live;
    unsigned char fill = 1;
    for (int round = 0; round < 6; ++round) {
        for (size_t s : sizes) {
            for (int align : {4, 16}) {
                auto* p = static_cast<unsigned char*>(btAlignedAlloc(s, align));
                ASSERT_NE(p, nullptr);
                EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % static_cast<uintptr_t>(align), 0u) << s;
                std::memset(p, fill, s);
                live.push_back({p, s, fill});
                fill = static_cast<unsigned char>(fill % 250 + 1);
            }
        }
        // Free every other block (so later rounds take freed blocks of mixed sizes back).
        std::vector<Block> kept;
        for (size_t i = 0; i < live.size(); ++i) {
            ASSERT_TRUE(Intact(live[i])) << "block of " << live[i].size << " bytes";
            if ((i + static_cast<size_t>(round)) % 2) btAlignedFree(live[i].p);
            else kept.push_back(live[i]);
        }
        live.swap(kept);
    }
    for (const Block& b : live) {
        EXPECT_TRUE(Intact(b)) << "block of " << b.size << " bytes";
        btAlignedFree(b.p);
    }
}
