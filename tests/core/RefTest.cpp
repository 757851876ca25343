#include <gtest/gtest.h>

#include "platform/core/Object.h"

using namespace isles;

namespace {
struct Thing : Object {
    int value = 7;
};
}  // namespace

TEST(Ref, TestsFalseOnceTargetIsGoneEvenWhenSlotIsReused) {
    auto* a = new Thing;
    Ref<Thing> ra(a);
    ASSERT_TRUE(ra);
    EXPECT_EQ(ra->value, 7);
    delete a;
    EXPECT_FALSE(ra);
    auto* b = new Thing;  // likely reuses the slot
    EXPECT_FALSE(ra);
    Ref<Thing> rb(b);
    EXPECT_TRUE(rb);
    EXPECT_FALSE(ra == rb);
    delete b;
}

TEST(Ref, DefaultAndNullAreEmpty) {
    Ref<Thing> r;
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.IsNull());
    Ref<Thing> n(nullptr);
    EXPECT_EQ(n.Get(), nullptr);
}
