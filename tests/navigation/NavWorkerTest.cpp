// The navigation's worker thread: every task handed over runs exactly once, whether the thread
// (a std::thread) or the collecting caller gets to it, and what it wrote is there once it is
// collected.
#include <gtest/gtest.h>

#include <vector>

#include "platform/navigation/NavWorker.h"

using isles::nav_detail::NavWorker;

TEST(NavWorker, EveryTaskRunsOnceAndIsDoneWhenCollected) {
    constexpr int kTasks = 2000;
    std::vector<int> runs(kTasks + 1, 0);
    auto bump = [](void* context) { ++*static_cast<int*>(context); };
    {
        NavWorker worker;
        worker.Finish();  // nothing handed over yet
        for (int i = 0; i < kTasks; ++i) {
            worker.Start(bump, &runs[static_cast<size_t>(i)]);
            // Collected at once (often before the thread wakes), twice, or by the next Start.
            if (i % 3 != 2) {
                worker.Finish();
                ASSERT_EQ(runs[static_cast<size_t>(i)], 1) << i;
            }
            if (i % 3 == 1) worker.Finish();
        }
        worker.Start(bump, &runs[kTasks]);  // left for the destructor to collect
    }
    for (int i = 0; i <= kTasks; ++i) EXPECT_EQ(runs[static_cast<size_t>(i)], 1) << i;
}
