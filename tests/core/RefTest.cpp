#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/core/Object.h"

using namespace isles;

namespace {
struct Thing : Object {
    int value = 7;
};

std::unique_ptr<Thing> NewThing(ObjectTable& table, int value = 7) {
    auto t = std::make_unique<Thing>();
    t->value = value;
    table.Add(*t);
    return t;
}
}  // namespace

TEST(Ref, TestsFalseOnceTargetIsGoneEvenWhenSlotIsReused) {
    ObjectTable table;
    auto a = NewThing(table);
    Ref<Thing> ra(a.get());
    const uint32_t slot = a->SlotIndex();
    EXPECT_TRUE(ra);
    EXPECT_EQ(ra->value, 7);
    a.reset();
    EXPECT_FALSE(ra);
    auto b = NewThing(table);
    EXPECT_EQ(b->SlotIndex(), slot);
    EXPECT_FALSE(ra);
    Ref<Thing> rb(b.get());
    EXPECT_TRUE(rb);
    EXPECT_FALSE(ra == rb);
}

TEST(Ref, DefaultNullAndTablelessAreEmpty) {
    Ref<Thing> r;
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.IsNull());
    Ref<Thing> n(nullptr);
    EXPECT_EQ(n.Get(), nullptr);
    Thing loose;  // never joined a table
    EXPECT_TRUE(Ref<Thing>(&loose).IsNull());
}

// Two tables hand out the same slot and generation to their first objects: a handle still finds
// only its own, and the other table refuses it.
TEST(Ref, AHandleResolvesOnlyInTheTableThatMadeIt) {
    ObjectTable one, two;
    auto a = NewThing(one, 1);
    auto b = NewThing(two, 2);
    ASSERT_EQ(a->SlotIndex(), b->SlotIndex());
    ASSERT_EQ(a->Generation(), b->Generation());
    Ref<Thing> ra(a.get()), rb(b.get());
    EXPECT_EQ(ra->value, 1);
    EXPECT_EQ(rb->value, 2);
    EXPECT_FALSE(ra == rb);
    EXPECT_EQ(one.Get(ra), a.get());
    EXPECT_EQ(two.Get(ra), nullptr) << "a foreign handle is refused";
}

// A handle outliving its table finds nothing, even in a later table reusing the same slot.
TEST(Ref, AHandleIntoATableThatIsGoneIsDead) {
    Ref<Thing> ra;
    std::unique_ptr<Thing> survivor;
    uint32_t slot = 0, generation = 0;
    {
        ObjectTable gone;
        survivor = NewThing(gone);
        ra = Ref<Thing>(survivor.get());
        slot = survivor->SlotIndex();
        generation = survivor->Generation();
        EXPECT_TRUE(ra);
    }
    EXPECT_FALSE(ra);
    ObjectTable later;
    auto c = NewThing(later);
    EXPECT_EQ(c->SlotIndex(), slot);
    EXPECT_EQ(c->Generation(), generation);
    EXPECT_FALSE(ra);
}

// Another thread has tables of its own: a handle carried there finds nothing, although that
// thread's table holds an object in the very same slot and generation.
TEST(Ref, AHandleCarriedToAnotherThreadFindsNothingThere) {
    ObjectTable table;
    auto a = NewThing(table, 1);
    Ref<Thing> ra(a.get());
    Thing* seen = reinterpret_cast<Thing*>(1);
    int theirs = 0;
    std::thread other([&] {
        ObjectTable own;
        auto b = NewThing(own, 2);
        seen = ra.Get();
        theirs = Ref<Thing>(b.get())->value;
    });
    other.join();
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(theirs, 2);
    EXPECT_EQ(ra.Get(), a.get()) << "still fine at home";
}
