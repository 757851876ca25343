// The navigation's worker thread (a std::thread): every task handed over runs once when
// collected, whether the thread or the collecting caller gets to it, in or out of turn; one taken
// back runs at most once and is over when taken back; what a task wrote is there once collected.
#include <gtest/gtest.h>

#include <vector>

#include "platform/navigation/NavWorker.h"

using isles::nav_detail::NavWorker;

TEST(NavWorker, TasksRunOnceWhenCollectedAndAtMostOnceWhenTakenBack) {
    constexpr int kRounds = 1000, kPerRound = 6;
    std::vector<int> runs(kRounds * kPerRound + 1, 0);
    auto bump = [](void* context) { ++*static_cast<int*>(context); };
    auto at = [&runs](int round, int k) { return &runs[static_cast<size_t>(round * kPerRound + k)]; };
    {
        NavWorker worker;
        worker.Finish(nullptr);  // nothing handed over
        for (int r = 0; r < kRounds; ++r) {
            // Two on their way, collected in and out of turn.
            worker.Start(bump, at(r, 0));
            worker.Start(bump, at(r, 1));
            worker.Finish(at(r, r % 2));
            ASSERT_EQ(*at(r, r % 2), 1);
            worker.Finish(at(r, 1 - r % 2));
            ASSERT_EQ(*at(r, 1 - r % 2), 1);
            // A third hands the oldest over to be collected first; one taken back; one collected.
            worker.Start(bump, at(r, 2));
            worker.Start(bump, at(r, 3));
            worker.Start(bump, at(r, 4));
            ASSERT_EQ(*at(r, 2), 1);
            worker.Cancel(at(r, 3));
            int cancelled = *at(r, 3);
            ASSERT_LE(cancelled, 1);
            worker.Finish(at(r, 3));  // taken back already: nothing to do
            ASSERT_EQ(*at(r, 3), cancelled);
            worker.Finish(at(r, 4));
            ASSERT_EQ(*at(r, 4), 1);
            worker.Start(bump, at(r, 5));
            if (r % 2) worker.Finish(at(r, 5));  // else the next round's second Start collects it
        }
        worker.Start(bump, &runs.back());  // left for the destructor
    }
    for (int r = 0; r < kRounds; ++r) EXPECT_EQ(*at(r, 5), 1) << r;
    EXPECT_LE(runs.back(), 1);
}
