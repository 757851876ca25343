// The size-class pool behind Bullet's and navigation's allocation hooks: a block that crosses
// threads comes back to the thread that needs it, and spares put aside ahead are handed out.
#include <gtest/gtest.h>

#include <thread>

#include "platform/util/HeaderedBlocks.h"

namespace {

bool KeepsSpares() { return isles::headered_detail::kKeepSpares; }

// Runs `f` on a thread of its own and waits for it.
template <class F>
void OnAnotherThread(F f) {
    std::thread t(f);
    t.join();
}

}  // namespace

TEST(HeaderedBlocks, ABlockFreedOnAnotherThreadGoesBackToTheOneThatAsks) {
    if (!KeepsSpares()) GTEST_SKIP() << "every block goes back to the heap under AddressSanitizer";
    struct Tag;
    using Blocks = isles::HeaderedBlocks<Tag>;
    // Made on a worker, freed here (a tile's data made on the navigation thread and dropped on the
    // frame's): the next worker that asks for that size takes it back, even with empty lists.
    void* made = nullptr;
    OnAnotherThread([&] { made = Blocks::Allocate(3000); });
    Blocks::Free(made);
    void* again = nullptr;
    OnAnotherThread([&] { again = Blocks::Allocate(2500); });  // the same class (4 KiB)
    EXPECT_EQ(again, made);
    // Freed on the thread that took it, a block stays that thread's own.
    void* mine = Blocks::Allocate(100);
    Blocks::Free(mine);
    void* elsewhere = nullptr;
    OnAnotherThread([&] {
        elsewhere = Blocks::Allocate(100);
        Blocks::Free(elsewhere);
    });
    EXPECT_NE(elsewhere, mine);
    EXPECT_EQ(Blocks::Allocate(100), mine);
    Blocks::Free(mine);
    Blocks::Free(again);
}

TEST(HeaderedBlocks, SparesPutAsideAreHandedOutToEveryThreadAndToppedUpOnlyOnce) {
    if (!KeepsSpares()) GTEST_SKIP() << "every block goes back to the heap under AddressSanitizer";
    struct Tag;
    using Blocks = isles::HeaderedBlocks<Tag>;
    using Shared = Blocks::Shared;
    const uint32_t tiny = isles::headered_detail::ClassOf(40 + 16);
    const uint32_t small = isles::headered_detail::ClassOf(500 + 16);
    const uint32_t large = isles::headered_detail::ClassOf(5000 + 16);  // 8 KiB
    Blocks::Warm(5, 3, 4, 16 * 1024);
    EXPECT_EQ(Shared::Get()->Count(tiny), 5u);
    EXPECT_EQ(Shared::Get()->Count(small), 3u);
    EXPECT_EQ(Shared::Get()->Count(large), 2u);  // 16 KiB of 8 KiB blocks
    Blocks::Warm(5, 3, 4, 16 * 1024);
    EXPECT_EQ(Shared::Get()->Count(tiny), 5u);
    EXPECT_EQ(Shared::Get()->Count(small), 3u);
    void* a = nullptr;
    OnAnotherThread([&] { a = Blocks::Allocate(5000); });
    void* b = Blocks::Allocate(5000);
    EXPECT_EQ(Shared::Get()->Count(large), 0u);
    Blocks::Free(b);  // its own thread's now
    Blocks::Free(a);  // back to the shared lists
    EXPECT_EQ(Shared::Get()->Count(large), 1u);
}
