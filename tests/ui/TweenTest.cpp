/*
 * Checks the easing curves, the tweens built on them and the handles that control those tweens.
 * The curve tests compare values at known points and then exact bits against a reference written
 * out here. The fixture tests advance a scene in fixed steps and check when a tween reads its
 * start, writes its value, completes or ends early. The walk tests run the same tweens in
 * differently filled scenes and demand identical results on each frame. Creation order matters
 * throughout, since a later tween on the same property overwrites an earlier one within a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <thread>

#include "UiTestParts.h"
#include "platform/scene/Scene.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/util/PortableMath.h"

using namespace isles;
using namespace isles::test;

namespace {

struct EaseCase {
    Ease ease;
    float mid;  // value at t = 0.5
};

TEST(Ease, EveryCurveRunsFromZeroToOneThroughItsMidpoint) {
    // OutBack is InBack turned round, 1 - InBack(1 - t), so their midpoints mirror each other: 1 -
    // (-0.0876975) = 1.0876975. Both leave the range 0 to 1 on the way, so code that uses a curve
    // can't assume its result stays inside.
    const EaseCase cases[] = {
        {Ease::Linear, 0.5f},        {Ease::OutQuad, 0.75f},  {Ease::InBack, -0.0876975f},
        {Ease::OutBack, 1.0876975f}, {Ease::InOutSine, 0.5f}, {Ease::Flash, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EnumToString(c.ease));
        EXPECT_NEAR(EaseValue(c.ease, 0), 0, 1e-6f);
        EXPECT_NEAR(EaseValue(c.ease, 1), 1, 1e-6f);
        EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.mid, 1e-5f);
    }
    // 0.5 * (1 - cos 45°) = 0.5 * (1 - 0.7071068) = 0.1464466. The midpoint alone could not tell
    // this curve from the linear one.
    EXPECT_NEAR(EaseValue(Ease::InOutSine, 0.25f), 0.1464466f, 1e-6f);
    // The flash touches the end value between its dips back to the plain progress.
    EXPECT_NEAR(EaseValue(Ease::Flash, 0.125f), 1, 1e-6f);
    // At t = 0.125 the cosine of 4πt is 0, which leaves 1. At 0.25 it is -1, and its absolute
    // value gives 1 - 0.75 = 0.25.
    EXPECT_NEAR(EaseValue(Ease::Flash, 0.25f), 0.25f, 1e-6f);
}

// The curves as first written, on the reduced-path cosine: the eases' inline form and the
// short-way cosine must give these very floats, or a fixed-seed game would part from its record.
float ReferenceEase(Ease ease, float t) {
    // Hides the library's cos for the cases below. The cosine is computed in double and rounded to
    // float once, at the end; another order of rounding could change the last bit.
    auto cos = [](float x) { return static_cast<float>(portable_detail::CosDouble(static_cast<double>(x))); };
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InBack: return (kBackOvershoot + 1.0f) * t * t * t - kBackOvershoot * t * t;
        case Ease::OutBack: {
            float u = t - 1.0f;
            return 1.0f + (kBackOvershoot + 1.0f) * u * u * u + kBackOvershoot * u * u;
        }
        case Ease::InOutSine: return 0.5f * (1.0f - cos(kPi * t));
        case Ease::Flash: return 1.0f - (1.0f - t) * std::fabs(cos(4.0f * kPi * t));
    }
    return t;
}

// Every 97th float of [0, 1] and a few just outside (a loop's progress can round a hair below 0),
// for every curve.
TEST(Ease, EveryCurveGivesTheSameFloatsAsItsFirstForm) {
    // The bit patterns of non-negative floats rise with their values, so an integer counter can
    // walk the floats from 0 up to the pattern of 1.0. Negative floats start at 0x80000000, which
    // is -0, and grow in magnitude as the counter rises.
    uint32_t end, neg;
    const float one = 1.0f, below = -0x1p-20f;
    std::memcpy(&end, &one, sizeof end);
    std::memcpy(&neg, &below, sizeof neg);
    for (Ease ease : {Ease::Linear, Ease::OutQuad, Ease::InBack, Ease::OutBack, Ease::InOutSine, Ease::Flash}) {
        SCOPED_TRACE(EnumToString(ease));
        int wrong = 0;
        auto check = [&](uint32_t bits) {
            float t;
            std::memcpy(&t, &bits, sizeof t);
            float got = EaseValue(ease, t), want = ReferenceEase(ease, t);
            // Bytes are compared because == would take -0 and 0 for equal. The && counts only
            // mismatches, and just the first three are printed, so a broken curve doesn't flood
            // the log with millions of lines.
            if (std::memcmp(&got, &want, sizeof got) != 0 && wrong++ < 3)
                ADD_FAILURE() << std::hexfloat << "t = " << t << ": " << got << ", first form " << want;
        };
        for (uint32_t b = 0; b < end; b += 97) check(b);
        // Steps of 97 can jump over 1.0 itself, so this loop starts exactly there and goes on
        // through the next floats above it.
        for (uint32_t b = end; b < end + 64; ++b) check(b);
        for (uint32_t b = 0x80000000u; b <= neg; b += 4099) check(b);
        EXPECT_EQ(wrong, 0);
    }
}

// Members are initialised in the order they are declared, so scene has to stay first: the object,
// its transform and the manager are all taken from it.
class Tweening : public ::testing::Test {
protected:
    // With the default step, five frames are half of a one-second tween and ten are the whole of
    // it.
    void Step(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) scene.Tick(dt);
    }
    Scene scene{1};
    GameObject& go = scene.CreateObject("target");
    Transform& t = go.transform();
    TweenManager& tweens = *scene.Service<TweenManager>();
};

TEST_F(Tweening, StartValueIsTakenWhenTheDelayEnds) {
    Tweens::LocalMove(t, {10, 0, 0}, 1).SetDelay(1).SetEase(Ease::Linear);
    Step(5);
    EXPECT_EQ(t.localPosition().x, 0);
    t.SetLocalPosition({4, 0, 0});  // moved by game code while the tween waits
    Step(5);
    // Ten frames have used up the one-second delay. The start is read now, giving 4 rather than
    // the 0 that held when the tween was made. Halfway from there is 4 + 6 * 0.5 = 7.
    EXPECT_NEAR(t.localPosition().x, 4, 1e-4f);
    Step(5);
    EXPECT_NEAR(t.localPosition().x, 7, 1e-4f);
    Step(5);
    EXPECT_NEAR(t.localPosition().x, 10, 1e-4f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(Tweening, DefaultEaseIsOutQuadAndEveryPropertyReachesItsEnd) {
    GameObject& parent = scene.CreateObject("parent");
    parent.transform().SetPosition({100, 0, 0});
    GameObject& child = scene.CreateObject("child", &parent.transform());
    UiRect& rect = go.AddComponent<UiRect>();
    OpacityGroup& group = go.AddComponent<OpacityGroup>();
    group.alpha = 0;
    Tweens::Move(child.transform(), {0, 2, 0}, 1);  // world position under a moved parent
    Tweens::Scale(t, 3, 1);
    Tweens::AnchorMove(rect, {50, -50}, 1);
    Tweens::Fade(group, 1, 1);
    Step(5);
    // No ease was set, so OutQuad applies: at t = 0.5 it gives 1 - 0.5 * 0.5 = 0.75, where a
    // linear tween would give 0.5.
    EXPECT_NEAR(group.alpha, 0.75f, 1e-5f);
    EXPECT_NEAR(t.localScale().y, 1 + 2 * 0.75f, 1e-5f);
    Step(5);
    // The parent stands at x = 100, so a tween that wrote its end value as a local position would
    // leave the child at world x = 100.
    EXPECT_NEAR(Distance(child.transform().position(), {0, 2, 0}), 0, 1e-4f);
    EXPECT_EQ(t.localScale(), Vec3(3, 3, 3));
    EXPECT_EQ(rect.anchoredPosition, Vec2(50, -50));
    EXPECT_EQ(group.alpha, 1);
}

TEST_F(Tweening, RotationTakesTheShortestTurn) {
    t.SetLocalRotation(Quat::FromYaw(350));
    Tweens::Rotate(t, Quat::FromYaw(10), 1).SetEase(Ease::Linear);
    Step(5);
    // From 350° to 10° is 20° the short way, so halfway is 0°. The long way round would be at 180°
    // here.
    EXPECT_NEAR(Quat::Angle(t.rotation(), Quat::Identity()), 0, 0.01f);
    Step(5);
    EXPECT_NEAR(Quat::Angle(t.rotation(), Quat::FromYaw(10)), 0, 0.01f);
}

TEST_F(Tweening, YoyoLoopsAlternateAndCompleteOnceAfterTheLast) {
    int completions = 0;
    Tweens::Scale(t, 2, 0.5f).SetEase(Ease::Linear).SetLoops(3, true).OnComplete([&] { ++completions; });
    // A frame is a fifth of a 0.5 s loop, so the scale moves by 0.2. Three loops run up, down and
    // up again, and the odd count ends the tween on its end value, 2.
    const float expected[] = {1.2f, 1.4f, 1.6f, 1.8f, 2.0f, 1.8f, 1.6f, 1.4f, 1.2f, 1.0f,
                              1.2f, 1.4f, 1.6f, 1.8f, 2.0f};
    for (float e : expected) {
        // Checked before the step, so a callback fired at either of the two turning points would
        // be caught on the next pass.
        EXPECT_EQ(completions, 0);
        Step(1);
        EXPECT_NEAR(t.localScale().x, e, 1e-4f);
    }
    EXPECT_EQ(completions, 1);
    Step(10);
    EXPECT_EQ(completions, 1);
}

// Starts a one-second tween from its first Update, the way game code does.
class Starter : public Component {
    ISLES_COMPONENT(Starter)
public:
    int completions = 0;
    double completedAt = -1;
    void Update() override {
        // Update runs again on later frames; without this guard each of them would start another
        // tween and add completions.
        if (started_) return;
        started_ = true;
        Tweens::Scale(transform(), 0, 1).OnComplete([this] {
            ++completions;
            completedAt = scene().GetTime().time;
        });
    }

private:
    bool started_ = false;
};

TEST_F(Tweening, TweenMadeDuringAFrameStartsCountingFromTheNextOne) {
    Starter& s = go.AddComponent<Starter>();
    Step(1);  // created at game time 0.1
    Step(9);
    // The tween is made in frame 1, at time 0.1. Frames 2 to 10 give it only 0.9 s, so it
    // completes in frame 11, at 1.1. Had the frame that made it counted, it would have finished at
    // 1.0.
    EXPECT_EQ(s.completions, 0);
    Step(1);
    EXPECT_EQ(s.completions, 1);
    EXPECT_NEAR(s.completedAt, 1.1, 1e-6);
}

TEST_F(Tweening, DestroyedTargetOrLinkOrKillEndsTheTweenWithoutItsCallback) {
    GameObject& owner = scene.CreateObject("owner");
    GameObject& other = scene.CreateObject("other");
    std::vector<std::string> done;
    Tweens::Scale(t, 2, 1).OnComplete([&] { done.push_back("target"); });
    Tweens::Scale(other.transform(), 2, 1).SetLink(owner).OnComplete([&] { done.push_back("linked"); });
    Tween killed = Tweens::LocalMove(other.transform(), {1, 1, 1}, 1).OnComplete([&] { done.push_back("killed"); });
    // Moves the same object as the killed tween, so its completion shows that Kill ends one tween
    // and not everything on that target.
    Tweens::LocalMove(other.transform(), {2, 2, 2}, 1).OnComplete([&] { done.push_back("survivor"); });
    Step(5);
    scene.Destroy(go);
    scene.Destroy(owner);
    killed.Kill();
    EXPECT_FALSE(killed.IsActive());
    Step(5);
    EXPECT_EQ(done, (std::vector<std::string>{"survivor"}));
    // The link died at half time, when OutQuad had reached 0.75: 1 + 0.75 = 1.75. Ending by a link
    // neither jumps to the end value nor restores the start.
    EXPECT_NEAR(other.transform().localScale().x, 1.75f, 1e-5f);  // held where the link died
}

TEST_F(Tweening, DestroyInTheFrameItWouldCompleteStillSkipsTheCallback) {
    int completions = 0;
    Tweens::Scale(t, 2, 1).OnComplete([&] { ++completions; });
    // Nine frames leave the tween one step short, so the next tick is the one that would complete
    // it.
    Step(9);
    scene.Destroy(go);  // marked now, freed at the end of the next frame
    Step(1);
    EXPECT_EQ(completions, 0);
}

TEST_F(Tweening, RealTimeTweensRunWhileTheGameIsFrozen) {
    GameObject& other = scene.CreateObject("other");
    Tweens::Scale(t, 2, 1).SetEase(Ease::Linear);
    Tweens::Scale(other.transform(), 2, 1).SetEase(Ease::Linear).SetUnscaled();
    Step(2);
    scene.GetTime().timeScale = 0;
    Step(5);
    // The frozen tween keeps its two frames of progress, 1.2. The unscaled one has had seven, 1.7.
    // After three more frames they stand at five and ten.
    EXPECT_NEAR(t.localScale().x, 1.2f, 1e-5f);
    EXPECT_NEAR(other.transform().localScale().x, 1.7f, 1e-5f);
    scene.GetTime().timeScale = 1;
    Step(3);
    EXPECT_NEAR(t.localScale().x, 1.5f, 1e-5f);
    EXPECT_EQ(other.transform().localScale().x, 2);
}

TEST_F(Tweening, TheNewestTweenOnATargetHasTheLastWord) {
    // A menu closed and at once reopened: both tweens run, the reopening one wins.
    int closed = 0;
    Tweens::Scale(t, 0, 0.35f).SetEase(Ease::InBack).OnComplete([&] { ++closed; });
    Step(1);
    Tweens::Scale(t, 1, 0.35f).SetEase(Ease::OutBack);
    Step(1);
    Tweens::Scale(t, 5, 10).SetDelay(100);  // waiting: writes nothing
    Step(2);
    EXPECT_EQ(closed, 1);  // the close still completes, on this frame
    // The reopening took its start from the close's write of its first frame.
    float start = 1 - EaseValue(Ease::InBack, 0.2f / 0.35f);
    EXPECT_NEAR(t.localScale().x, start + (1 - start) * EaseValue(Ease::OutBack, 0.3f / 0.35f), 1e-5f);
    Step(1);
    EXPECT_EQ(t.localScale().x, 1);
}

TEST_F(Tweening, AStartValueTakenMidWalkFollowsTheWritesBeforeIt) {
    // Enough tweens ahead of the pair that the start falls in a later run of the walk than the
    // first tween on the target.
    for (int i = 0; i < 150; ++i)
        Tweens::Scale(scene.CreateObject("filler").transform(), 2, 1).SetEase(Ease::InOutSine).SetLoops(-1, true);
    // The twin gets the same first tween as t but no second one, so it shows what that first tween
    // alone writes.
    GameObject& twin = scene.CreateObject("twin");
    Tweens::Scale(t, 3, 1).SetEase(Ease::InOutSine);
    for (int i = 0; i < 30; ++i)
        Tweens::Scale(scene.CreateObject("filler").transform(), 2, 1).SetEase(Ease::Flash).SetLoops(-1, true);
    Tweens::Scale(twin.transform(), 3, 1).SetEase(Ease::InOutSine);
    Tweens::Scale(t, 10, 1).SetDelay(0.5f).SetEase(Ease::Linear);
    Step(5);  // the delay ends: the second tween starts (and writes) from the first one's write
    // Exact equality is intended. The second tween starts with no progress, so it must write back
    // precisely what the first wrote earlier in this same frame; a start read before that write
    // would be one frame old.
    EXPECT_EQ(t.localScale(), twin.transform().localScale());
    const float start = twin.transform().localScale().x;
    EXPECT_NEAR(start, 2, 1e-5f);
    Step(5);
    // The first tween ends at 3 on this frame, but the second is later in order and overwrites it:
    // 2 + (10 - 2) * 0.5 = 6.
    EXPECT_NEAR(t.localScale().x, start + (10 - start) * 0.5f, 1e-4f);
}

}  // namespace

// Every property and ease, in runs longer than the walk's (70 tweens), each on its own object:
// walked together, each gets the very bits it gets walked alone.
TEST(TweenWalk, ManyTweensTogetherGiveEachTheBitsItGetsAlone) {
    struct World {
        Scene scene{1};
        std::vector<GameObject*> objects;
    };
    // Everything about a tween follows from i alone, so calling this with the same i in two worlds
    // gives them the same setup. Seven kinds and six eases share no common factor, so the first 42
    // values of i already cover each pairing.
    auto make = [](World& w, int i) {
        GameObject& go = w.scene.CreateObject("t");
        w.objects.push_back(&go);
        Transform& tr = go.transform();
        float f = static_cast<float>(i);
        tr.SetLocalPosition({f, 1, -f});
        Tween tw;
        switch (i % 7) {
            case 0: tw = Tweens::Move(tr, {-f, 2, f}, 0.3f + 0.01f * f); break;
            case 1: tw = Tweens::LocalMove(tr, {f, -3, 2}, 0.45f); break;
            case 2: tw = Tweens::Rotate(tr, Quat::FromYaw(f * 7), 0.35f); break;
            case 3: tw = Tweens::LocalRotate(tr, Quat::Euler({f, 2 * f, 30}), 0.5f); break;
            case 4: tw = Tweens::Scale(tr, {1 + f / 50, 2, 0.5f}, 0.25f + 0.005f * f); break;
            case 5: tw = Tweens::AnchorMove(go.AddComponent<UiRect>(), {f, -2 * f}, 0.4f); break;
            default: tw = Tweens::Fade(go.AddComponent<OpacityGroup>(), 0.1f, 0.3f); break;
        }
        const Ease eases[] = {Ease::Linear, Ease::OutQuad, Ease::InBack, Ease::OutBack, Ease::InOutSine, Ease::Flash};
        tw.SetEase(eases[i % 6]);
        if (i % 3 == 0) tw.SetDelay(0.05f * static_cast<float>(i % 5));
        // A quarter of the tweens play once. Another quarter loop without end, and the rest play
        // two to four times; the even i turn back at each loop instead of starting over.
        if (i % 4 != 1) tw.SetLoops(i % 4 == 0 ? -1 : 2 + i % 3, i % 2 == 0);
    };
    // Collects raw bits, not floats, so that even a difference in the last bit or in the sign of
    // zero counts as a failure.
    auto bits = [](GameObject& go, std::vector<uint32_t>& out) {
        auto put = [&](float v) {
            uint32_t b;
            std::memcpy(&b, &v, sizeof b);
            out.push_back(b);
        };
        const Transform& tr = go.transform();
        for (float v : {tr.localPosition().x, tr.localPosition().y, tr.localPosition().z, tr.localRotation().x,
                        tr.localRotation().y, tr.localRotation().z, tr.localRotation().w, tr.localScale().x,
                        tr.localScale().y, tr.localScale().z})
            put(v);
        if (auto* r = go.GetComponent<UiRect>()) put(r->anchoredPosition.x), put(r->anchoredPosition.y);
        if (auto* g = go.GetComponent<OpacityGroup>()) put(g->alpha);
    };
    constexpr int kCount = 70;
    World together;
    std::vector<std::unique_ptr<World>> alone;
    for (int i = 0; i < kCount; ++i) {
        make(together, i);
        alone.push_back(std::make_unique<World>());
        make(*alone.back(), i);
    }
    for (int frame = 0; frame < 45; ++frame) {
        together.scene.Tick(1.0f / 30);
        for (int i = 0; i < kCount; ++i) {
            alone[i]->scene.Tick(1.0f / 30);
            std::vector<uint32_t> a, b;
            bits(*together.objects[i], a);
            // A lone world holds a single object, so its index is 0 whatever i is.
            bits(*alone[i]->objects[0], b);
            // Comparing after every frame stops at the first one that differs, before later writes
            // or the end of a tween can hide it.
            ASSERT_EQ(a, b) << "tween " << i << " on frame " << frame;
        }
    }
}

// From a few thousand tweens on, the walk checks targets with the writes instead of first. With
// tweens on shared targets, starts that read what was written earlier in the frame, ends, kills,
// destroyed targets and links and callbacks that make tweens, it must do exactly what the
// narrow walk does.
TEST(TweenWalk, AWideWalkDoesWhatTheNarrowOneDoes) {
    struct World {
        Scene scene{1};
        std::vector<GameObject*> objects;
        std::vector<Tween> handles;
        std::vector<std::string> log;
        int fillers = 0;
    };
    // The fillers loop without end on objects of their own. They make the walk longer but never
    // touch the 24 objects that are compared.
    auto build = [](World& w, int fillers) {
        w.fillers = fillers;
        for (int i = 0; i < fillers; ++i)
            Tweens::Fade(w.scene.CreateObject("f").AddComponent<OpacityGroup>(), 0, 0.5f).SetLoops(-1, true);
        GameObject& root = w.scene.CreateObject("root");
        for (int i = 0; i < 24; ++i) {
            GameObject& go = w.scene.CreateObject("o", i % 3 ? &root.transform() : nullptr);
            go.AddComponent<UiRect>();
            go.AddComponent<OpacityGroup>();
            w.objects.push_back(&go);
        }
        GameObject& owner = w.scene.CreateObject("owner");
        w.objects.push_back(&owner);
        const Ease eases[] = {Ease::Linear, Ease::OutQuad, Ease::InBack, Ease::OutBack, Ease::InOutSine, Ease::Flash};
        for (int k = 0; k < 120; ++k) {
            // 7 and 24 share no factor, so the steps visit all 24 objects before repeating. The
            // 120 tweens therefore put five on each object, made far apart in creation order. The
            // owner, at index 24, is never a target.
            GameObject& go = *w.objects[(k * 7) % 24];
            Transform& tr = go.transform();
            float f = static_cast<float>(k);
            Tween tw;
            switch (k % 7) {
                case 0: tw = Tweens::Move(tr, {f, 1, 2}, 0.2f + 0.01f * f); break;
                case 1: tw = Tweens::LocalMove(tr, {-f, 0, 1}, 0.3f); break;
                case 2: tw = Tweens::Rotate(tr, Quat::FromYaw(f * 11), 0.4f); break;
                case 3: tw = Tweens::LocalRotate(tr, Quat::FromYaw(-f * 5), 0.25f); break;
                case 4: tw = Tweens::Scale(tr, 1 + f / 40, 0.35f); break;
                case 5: tw = Tweens::AnchorMove(*go.GetComponent<UiRect>(), {f, f}, 0.3f); break;
                default: tw = Tweens::Fade(*go.GetComponent<OpacityGroup>(), f / 120, 0.2f); break;
            }
            tw.SetEase(eases[k % 6]).SetDelay(0.1f * static_cast<float>(k % 9));
            if (k % 5 == 0) tw.SetLoops(-1, true);
            else if (k % 5 == 1) tw.SetLoops(3, true);
            if (k % 11 == 0) tw.SetUnscaled();
            if (k % 13 == 0) tw.SetLink(owner);
            // The object captured by reference is the tween's own target. A destroyed target ends
            // its tween without the callback, so the reference is still good whenever this runs.
            // Each World must stay where it is too, as its address is captured as well.
            tw.OnComplete([&w, k, &go] {
                w.log.push_back(std::to_string(k));
                // Makes a tween from inside the walk, while the manager is going through its
                // tweens.
                if (k % 4 == 0) Tweens::Scale(go.transform(), 0.5f, 0.3f).SetEase(Ease::InOutSine);
            });
            w.handles.push_back(tw);
        }
    };
    auto frame = [](World& w, int f) {
        if (f == 12) w.scene.Destroy(*w.objects[5]);
        if (f == 20) w.handles[33].Kill(), w.handles[34].Kill();
        if (f == 25) w.scene.Destroy(*w.objects[24]);  // the owner the linked tweens name
        // Scaled time stands still for frames 30 to 33, so only the unscaled tweens advance there.
        if (f == 30) w.scene.GetTime().timeScale = 0;
        if (f == 34) w.scene.GetTime().timeScale = 1;
        w.scene.Tick(1.0f / 20);
    };
    auto state = [](World& w) {
        std::vector<uint32_t> out;
        auto put = [&](float v) {
            uint32_t b;
            std::memcpy(&b, &v, sizeof b);
            out.push_back(b);
        };
        for (int i = 0; i < 24; ++i) {
            // Object 5 is left out from the first frame on, not just after it is destroyed, so the
            // list has the same length on each frame.
            if (i == 5) continue;  // destroyed on frame 12
            GameObject& go = *w.objects[i];
            const Transform& tr = go.transform();
            for (float v : {tr.localPosition().x, tr.localPosition().y, tr.localPosition().z, tr.localRotation().x,
                            tr.localRotation().y, tr.localRotation().z, tr.localRotation().w, tr.localScale().x,
                            go.GetComponent<UiRect>()->anchoredPosition.x, go.GetComponent<OpacityGroup>()->alpha})
                put(v);
        }
        // The fillers never end, so taking them off leaves a count that can be compared between
        // the two worlds.
        out.push_back(static_cast<uint32_t>(w.scene.Service<TweenManager>()->ActiveCount() - w.fillers));
        for (const Tween& h : w.handles) out.push_back(h.IsActive());
        return out;
    };
    World narrow, wide;
    build(narrow, 0);
    build(wide, 4200);
    for (int f = 0; f < 60; ++f) {
        frame(narrow, f);
        frame(wide, f);
        const std::vector<uint32_t> a = state(narrow), b = state(wide);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "frame " << f << ", value " << i;
        // The logs hold completions in the order they happened, so this compares the order of
        // callbacks as well as which ones ran.
        ASSERT_EQ(narrow.log, wide.log) << "frame " << f;
    }
    // Guards against an empty success: two logs that stayed empty would also be equal.
    EXPECT_GT(narrow.log.size(), 20u);
}

// A handle names its manager by id: kept past its scene, or carried to another thread, it does
// nothing, and it never reaches a tween of a later scene that took the same slot.
TEST(TweenHandle, AStaleOrForeignHandleDoesNothing) {
    Tween stale;
    {
        Scene gone{1};
        GameObject& go = gone.CreateObject("a");
        // Declared outside the block so that it outlives the scene, and with it the manager that
        // made the tween.
        stale = gone.Service<TweenManager>()->Move(go.transform(), {1, 0, 0}, 1);
        ASSERT_TRUE(stale.IsActive());
    }
    Scene later{2};
    GameObject& go = later.CreateObject("b");
    Tween fresh = later.Service<TweenManager>()->Move(go.transform(), {1, 0, 0}, 1);
    EXPECT_FALSE(stale.IsActive());
    // The setters are tried as well as Kill, and they must still return something that can be
    // chained.
    stale.SetDelay(5).SetLoops(3).Kill();
    EXPECT_TRUE(fresh.IsActive()) << "the stale handle reached the new scene's tween";

    // Starts as true, so the false expected below can only come from the other thread.
    bool seenThere = true;
    std::thread other([&] {
        seenThere = fresh.IsActive();
        fresh.Kill();
    });
    // The join has to come before seenThere is read, since the thread writes it through a
    // reference.
    other.join();
    EXPECT_FALSE(seenThere);
    EXPECT_TRUE(fresh.IsActive()) << "another thread cannot end this scene's tween";
    later.Tick(0.5f);
    // Also shows that the stale SetDelay(5) had no effect: with that delay the object would not
    // have moved after half a second.
    EXPECT_GT(go.transform().position().x, 0.0f);
}
