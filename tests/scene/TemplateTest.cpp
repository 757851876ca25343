/*
 * Builds a two-object template with a Recorder on each, instantiates it once and compares the copy
 * with what was set. The journal and the next label are shared by the whole process, so the
 * journal is emptied first and each label is set just before its Recorder is made.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "platform/scene/Scene.h"

using namespace isles;
using namespace isles::test;

TEST(Instantiate, CopiesHierarchyAndFieldsAndRemapsInternalReferences) {
    Journal().clear();
    Scene scene(1);
    GameObject& outside = scene.CreateObject("outside");
    GameObject& root = scene.CreateTemplate("Enemy");
    GameObject& hand = scene.CreateTemplate("Hand", &root.transform());
    hand.transform().SetLocalPosition({1, 2, 3});
    hand.tag = "Weapon";
    hand.layer = 5;
    // The child gets its Recorder before the root, so the parents-first order expected at the end
    // cannot come from the order of making.
    NextLabel() = "hand";
    Recorder& hr = hand.AddComponent<Recorder>();
    NextLabel() = "root";
    Recorder& rr = root.AddComponent<Recorder>();
    rr.counter = 42;
    rr.numbers = {1, 2, 3};
    rr.other = &outside;   // leads outside: kept
    rr.peer = &hr;         // leads inside: remapped
    hr.other = &root;      // inside: remapped to the copy's root
    EXPECT_TRUE(Journal().empty()) << "templates never wake";

    // The next label is still "root" here, so "hand.Awake" in the journal also shows that fields
    // are copied before Awake runs.
    GameObject* copy = scene.Instantiate(root, {10, 0, 0}, Quat::Identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &root);
    EXPECT_FALSE(copy->IsTemplate());
    auto* cr = copy->GetComponent<Recorder>();
    ASSERT_NE(cr, nullptr);
    EXPECT_EQ(cr->counter, 42);
    EXPECT_EQ(cr->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(cr->other.Get(), &outside);
    Transform* ch = copy->transform().Find("Hand");
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->gameObject().tag, "Weapon");
    EXPECT_EQ(ch->gameObject().layer, 5);
    EXPECT_EQ(ch->position(), Vec3(11, 2, 3));
    EXPECT_EQ(cr->peer.Get(), ch->gameObject().GetComponent<Recorder>());
    EXPECT_EQ(ch->gameObject().GetComponent<Recorder>()->other.Get(), copy);
    // Awake ran at once on the copies, parents first.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"root.Awake", "hand.Awake", "root.Enable", "hand.Enable"}));
}
