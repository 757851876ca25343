/*
 * Checks the price rows of an unlock: when a row is settled, how rows add up, how they turn into
 * maps by resource, and what a reset clears. The tests work on plain records, so no scene or
 * frames are involved.
 */
#include <gtest/gtest.h>

#include "DependencyClasses.h"
#include "platform/util/Log.h"

using namespace isles;

namespace {

// Assigns through the pointer, so the rows go into the list that a default UnlockData already
// holds.
UnlockData DataWith(ResourcePriceList rows) {
    UnlockData d;
    *d.resourcePrices = std::move(rows);
    return d;
}

}  // namespace

TEST(PriceRecords, RowsAreSettledOncePaidAndFreeRowsFromTheStart) {
    EXPECT_TRUE((ResourcePrice{ResourceType::Stone, 0, 0}.IsSettled()));
    EXPECT_TRUE((ResourcePrice{ResourceType::Stone, -5, 0}.IsSettled()));
    EXPECT_FALSE((ResourcePrice{ResourceType::Wood, 300, 299}.IsSettled()));
    EXPECT_TRUE((ResourcePrice{ResourceType::Wood, 300, 300}.IsSettled()));
}

TEST(PriceRecords, TotalsMapsAndResetOfAList) {
    UnlockData empty;
    EXPECT_EQ(empty.GetTotalPrice(), 0.0f);
    EXPECT_EQ(empty.GetTotalPaid(), 0.0f);
    EXPECT_TRUE(empty.GetPriceDict()->empty());
    empty.ResetPaid();

    UnlockData d = DataWith({{ResourceType::Wood, 300, 120}, {ResourceType::Stone, 0, 0}});
    EXPECT_EQ(d.GetTotalPrice(), 300.0f);
    EXPECT_EQ(d.GetTotalPaid(), 120.0f);
    EXPECT_EQ(*d.GetPaidDict(), (std::map<ResourceType, int>{{ResourceType::Wood, 120}, {ResourceType::Stone, 0}}));
    (*d.resourcePrices)[0].paid = 300;
    // Clears the paid amounts and keeps the prices, as the next three checks show.
    d.ResetPaid();
    EXPECT_EQ(d.GetTotalPrice(), 300.0f);
    EXPECT_EQ(d.GetTotalPaid(), 0.0f);
    EXPECT_EQ((*d.resourcePrices)[0].price, 300);
}

TEST(PriceRecords, DuplicateKindsCountInTotalsButRefuseMaps) {
    UnlockData d = DataWith({{ResourceType::Wood, 100, 10}, {ResourceType::Wood, 50, 5}});
    EXPECT_EQ(d.GetTotalPrice(), 150.0f);
    EXPECT_EQ(d.GetTotalPaid(), 15.0f);
    // Must exist before the map calls to catch their messages. Each refused map logs once, hence
    // the count of two.
    LogCapture log;
    EXPECT_EQ(d.GetPriceDict(), std::nullopt);
    EXPECT_EQ(d.GetPaidDict(), std::nullopt);
    EXPECT_EQ(log.Count("Duplicate resource Wood in the price rows"), 2);
}

// Two huge rows would wrap a 32-bit sum to a negative total (and an empty progress fill).
TEST(PriceRecords, TotalsDoNotWrapPastTheIntegerRange) {
    // The sum is 2147483648, one past the largest 32-bit int and a power of two, so a float holds
    // it exactly.
    UnlockData d = DataWith({{ResourceType::Wood, 2147483647, 2147483647}, {ResourceType::Stone, 1, 1}});
    EXPECT_EQ(d.GetTotalPrice(), 2147483648.0f);
    EXPECT_EQ(d.GetTotalPaid(), 2147483648.0f);
}
