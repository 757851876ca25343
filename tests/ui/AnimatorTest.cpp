#include <gtest/gtest.h>

#include "UiTestParts.h"
#include "platform/animation/Animator.h"
#include "platform/scene/Scene.h"

using namespace isles;
using namespace isles::test;

namespace {

AnimState MakeState(std::string name, float length, bool loop, std::vector<ClipEvent> events = {},
                    std::string next = {}) {
    AnimState s;
    s.name = std::move(name);
    s.clip.length = length;
    s.clip.loop = loop;
    s.clip.events = std::move(events);
    s.next = std::move(next);
    return s;
}

// The avatar's shape of controller: a float picks idle, walk or swing; a trigger plays a one-shot
// that returns to idle.
AnimatorController AvatarController() {
    AnimatorController c;
    c.parameters = {{"Player", AnimParameterType::Float, 0}, {"Start", AnimParameterType::Trigger, 0}};
    c.states = {MakeState("Idle", 1, true), MakeState("Walk", 1, true),
                // Listed out of time order on purpose; "Nobody" is offered by no component.
                MakeState("Swing", 1, true, {{0.6f, "EndDealDamage", ""}, {0.2f, "StartDealDamage", ""},
                                             {0.4f, "Nobody", ""}}),
                MakeState("Fade", 0.5f, false, {{0.5f, "Say", "faded"}}, "Idle")};
    c.selectors = {{"Player", {{0, "Idle"}, {1, "Walk"}, {2, "Swing"}}}};
    c.transitions = {{"Start", "Idle", "Fade"}};
    return c;
}

class Animating : public ::testing::Test {
protected:
    void SetUp() override { anim.SetController(AvatarController()); }
    void Step(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) scene.Tick(dt);
    }
    Scene scene{1};
    GameObject& go = scene.CreateObject("avatar");
    Probe& probe = go.AddComponent<Probe>();
    Probe& second = go.AddComponent<Probe>();
    Animator& anim = go.AddComponent<Animator>();
};

TEST_F(Animating, FloatParameterSelectsTheStateByThreshold) {
    EXPECT_EQ(anim.CurrentStateName(), "Idle");
    const std::pair<float, const char*> cases[] = {{1, "Walk"}, {2.5f, "Swing"}, {0.99f, "Idle"}, {-3, "Idle"}};
    for (auto [value, state] : cases) {
        anim.SetFloat("Player", value);
        Step(1);
        EXPECT_EQ(anim.CurrentStateName(), state) << value;
    }
    // Writing the same value again does not restart the state.
    anim.SetFloat("Player", 1);
    Step(4);
    anim.SetFloat("Player", 1.2f);
    Step(1);
    EXPECT_NEAR(anim.StateTime(), 0.4f, 1e-5f);
}

TEST_F(Animating, EventsFireOncePerPassInTimeOrderOnEveryOfferingComponent) {
    anim.SetFloat("Player", 2);
    Step(1);  // enters Swing; it moves from the next frame
    Step(10);
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"StartDealDamage", "EndDealDamage"}));
    EXPECT_EQ(second.calls, probe.calls);
    Step(10);  // the loop's second pass
    EXPECT_EQ(probe.calls.size(), 4u);
}

// Events listed out of time order are sorted, and those at the same time keep the order listed.
TEST_F(Animating, EventsAtOneTimeFireInTheOrderListed) {
    AnimatorController c;
    c.states = {MakeState("Play", 1, false,
                          {{0.5f, "Say", "c"}, {0.2f, "Say", "a"}, {0.5f, "Say", "d"}, {0.2f, "Say", "b"}})};
    anim.SetController(c);
    Step(8);
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"Say:a", "Say:b", "Say:c", "Say:d"}));
}

TEST_F(Animating, OneLongFrameFiresEverySkippedEventInOrder) {
    anim.SetFloat("Player", 2);
    Step(1);
    Step(1, 2.5f);  // two whole passes and half of a third
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"StartDealDamage", "EndDealDamage", "StartDealDamage",
                                                      "EndDealDamage", "StartDealDamage"}));
    EXPECT_NEAR(anim.StateTime(), 0.5f, 1e-4f);
}

TEST_F(Animating, TriggerFiresItsTransitionAndTheOneShotReturnsToIdle) {
    anim.SetFloat("Player", 1);
    Step(1);
    anim.SetTrigger("Start");  // the transition leaves Idle only: it waits
    Step(2);
    EXPECT_EQ(anim.CurrentStateName(), "Walk");
    EXPECT_TRUE(anim.IsTriggerSet("Start"));
    anim.SetFloat("Player", 0);
    Step(1);  // back to Idle; the waiting trigger fires on the next frame
    Step(1);
    EXPECT_EQ(anim.CurrentStateName(), "Fade");
    EXPECT_FALSE(anim.IsTriggerSet("Start"));
    Step(5);  // the event at the clip's very end fires as it finishes
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"Say:faded"}));
    EXPECT_EQ(anim.CurrentStateName(), "Idle");
}

TEST_F(Animating, PlayRestartsAStateFromItsBeginning) {
    anim.SetFloat("Player", 2);
    Step(1);
    Step(3);  // StartDealDamage at 0.2
    anim.Play("Swing", 0, 0);
    EXPECT_EQ(anim.StateTime(), 0);
    Step(1);  // started this frame: not moved yet
    Step(3);
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"StartDealDamage", "StartDealDamage"}));
    anim.Play("Swing", 0, 0.5f);  // past the start event, before the end event
    Step(2);
    EXPECT_EQ(probe.calls.back(), "EndDealDamage");
}

TEST_F(Animating, ATimeScaleOfZeroFreezesAnimators) {
    anim.SetFloat("Player", 2);
    Step(2);
    scene.GetTime().timeScale = 0;
    Step(20);
    EXPECT_TRUE(probe.calls.empty());
    EXPECT_NEAR(anim.StateTime(), 0.1f, 1e-5f);
}

TEST_F(Animating, TransformKeysGiveTheLook) {
    AnimatorController c;
    AnimState pop = MakeState("SizeUp", 0.4f, false);
    pop.clip.tracks = {{"", KeyChannel::Scale, {{0, {1, 1, 1}}, {0.2f, {1.5f, 1.5f, 1.5f}}, {0.4f, {1, 1, 1}}}}};
    c.states = {MakeState("Rest", 1, true), pop};
    anim.SetController(c);
    anim.Play("SizeUp");  // between frames: it moves from the coming frame on
    Step(1);
    EXPECT_NEAR(go.transform().localScale().x, 1.25f, 1e-5f);
    Step(3);
    EXPECT_EQ(go.transform().localScale(), Vec3(1, 1, 1));
    EXPECT_EQ(anim.CurrentStateName(), "SizeUp");  // no next state: holds its last pose
}

}  // namespace
