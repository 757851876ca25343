#include <gtest/gtest.h>

#include "FloatingStack.h"
#include "platform/scene/Scene.h"

using namespace isles;

namespace {

struct StackRig {
    Scene scene{3};
    FloatingStack& Label(Vec3 at) {
        GameObject& go = scene.CreateObject("FloatingIcon");
        go.transform().SetPosition(at);
        auto& s = go.AddComponent<FloatingStack>();
        s.rise = 0;
        return s;
    }
};

// Labels that start together near each other climb one step each; a label far across the ground,
// or one that starts after the window, stays at the bottom.
TEST(FloatingStack, LabelsStartingTogetherNearbyStackAndOthersDoNot) {
    StackRig rig;
    FloatingStack& a = rig.Label({0, 2.5f, 0});
    FloatingStack& b = rig.Label({0.5f, 2.5f, 0.3f});
    FloatingStack& far = rig.Label({3, 2.5f, 0});
    rig.scene.Tick(0.1f);
    FloatingStack& c = rig.Label({-0.4f, 2.5f, 0.2f});  // 0.1 s later: still inside the window
    rig.scene.Tick(0.1f);
    EXPECT_EQ(a.level(), 0);
    EXPECT_EQ(b.level(), 1);
    EXPECT_EQ(far.level(), 0);
    EXPECT_EQ(c.level(), 2);
    EXPECT_FLOAT_EQ(c.transform().position().y, 2.5f + 2 * c.step);
    EXPECT_FLOAT_EQ(far.transform().position().y, 2.5f);

    rig.scene.Tick(0.5f);
    FloatingStack& late = rig.Label({0, 2.5f, 0});
    rig.scene.Tick(0.1f);
    EXPECT_EQ(late.level(), 0) << "the others started more than the window ago";
}

TEST(FloatingStack, EveryLabelDriftsUpWhileItLives) {
    StackRig rig;
    FloatingStack& a = rig.Label({0, 2.5f, 0});
    a.rise = 0.5f;
    rig.scene.Tick(0.1f);
    const float y = a.transform().position().y;
    for (int i = 0; i < 10; ++i) rig.scene.Tick(0.1f);
    EXPECT_NEAR(a.transform().position().y, y + 0.5f, 1e-4f);
}

}  // namespace
