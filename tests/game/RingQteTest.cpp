/*
 * Checks a timed minigame in which an outer ring shrinks onto an inner one and a tap is judged by
 * the distance left between them. RingFixture builds two square images, hooks them to a RingQTE
 * and ticks the scene by hand, so a test can name the exact frame on which something happens. The
 * tests start a run, feed in a pointer, touch or key, and then read the outer side, the colours
 * and the captured log lines.
 */
#include <gtest/gtest.h>

#include "DeveloperKeys.h"
#include "RingQTE.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/util/Log.h"

using namespace isles;

namespace {

const Color kRed{1, 0, 0, 1};

// An outer ring of 300 and an inner ring of `inner`; at 1/32 s a frame the outer side shrinks
// by 6.25 per frame (300 − 6.25k reaches 100 on frame 32).
struct RingFixture {
    // 1/32 and the 6.25 step are exact in binary, so the sides add up without rounding and
    // EXPECT_EQ can compare them. A step of 1/60 would need tolerances.
    static constexpr float kDt = 1.0f / 32;
    Scene scene{3};
    RingQTE* ring = nullptr;
    Image* outer = nullptr;
    Image* inner = nullptr;

    explicit RingFixture(float innerSide = 100, float threshold = 10) {
        GameObject& go = scene.CreateObject("RingQTE");
        ring = &go.AddComponent<RingQTE>();
        outer = &Ring("Outer", 300);
        inner = &Ring("Inner", innerSide);
        ring->outerRing = outer;
        ring->innerRing = inner;
        ring->successThreshold = threshold;
        // The rings and the threshold are set before this first tick, and the tests can read
        // initialSize() as 300 right after it, without starting a run.
        scene.Tick(kDt);
    }
    Image& Ring(const char* name, float side) {
        GameObject& go = scene.CreateObject(name);
        go.AddComponent<UiRect>().size = {side, side};
        return go.AddComponent<Image>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Tick(kDt);
    }
    // Costs one frame of its own: after Frames(30) the tap lands on frame 31, at 300 − 31 × 6.25 =
    // 106.25. The release is set after the tick, so the scene meets it on the next one.
    void Tap() {
        scene.GetInput().SetPointerButton(true);
        scene.Tick(kDt);
        scene.GetInput().SetPointerButton(false);
    }
    void PressGrantKey() {
        scene.GetInput().SetDeveloperKeys(true);
        scene.GetInput().PressKey(DeveloperKeys::kGrant);
        scene.Tick(kDt);
        scene.GetInput().ReleaseKey(DeveloperKeys::kGrant);
    }
    float OuterSide() { return outer->GetComponent<UiRect>()->Width(); }
};

TEST(RingQte, TheOuterRingReachesTheInnerOneAfterOneSecondTurningFromRedToGreen) {
    RingFixture f;
    EXPECT_EQ(f.ring->initialSize(), 300);
    EXPECT_EQ(f.outer->color, kRed);
    f.ring->StartQTE();
    f.Frames(16);
    EXPECT_EQ(f.OuterSide(), 200);
    EXPECT_EQ(f.outer->color, (Color{0.5f, 0.5f, 0, 1}));
    f.Frames(16);
    EXPECT_EQ(f.OuterSide(), 100);
    EXPECT_EQ(f.outer->color, (Color{0, 1, 0, 1}));
    EXPECT_FALSE(f.ring->isShrinking());
    EXPECT_TRUE(f.ring->qteActive());
}

struct TapCase {
    int framesBeforeTap;  // the tap lands on the next frame, after that frame's shrink
    float side;
    const char* line;
    float threshold = 10;
};

TEST(RingQte, ATapWithinTheThresholdSucceedsAndCancelsThePendingFailure) {
    const TapCase cases[] = {
        {29, 112.5f, "QTE Failed!"},
        {30, 106.25f, "QTE Success!"},
        {31, 100, "QTE Success!"},   // the frame the rings meet
        {33, 100, "QTE Success!"},   // overshot: the ring stopped at 100
        {30, 106.25f, "QTE Success!", 6.25f},  // exactly at the threshold
        {30, 106.25f, "QTE Failed!", 6.2f},
    };
    for (const auto& c : cases) {
        RingFixture f(100, c.threshold);
        f.ring->StartQTE();
        f.Frames(c.framesBeforeTap);
        LogCapture log;
        f.Tap();
        EXPECT_EQ(f.OuterSide(), c.side) << c.framesBeforeTap;
        EXPECT_EQ(log.Count(c.line), 1) << c.framesBeforeTap;
        EXPECT_FALSE(f.ring->qteActive());
        // A failed tap has already logged its line, which would otherwise be counted as the
        // automatic failure.
        log.Clear();
        f.Frames(96);  // three seconds: well past the automatic failure
        EXPECT_EQ(log.Count("QTE Failed!"), 0) << c.framesBeforeTap;
        EXPECT_EQ(f.OuterSide(), c.side) << "rings stay as the tap left them";
    }
}

TEST(RingQte, AFailedTapWhenOvershotLeavesTheAutomaticFailureToFire) {
    RingFixture f(95, 1);  // the ring stops at 93.75, 1.25 inside the target
    f.ring->StartQTE();
    f.Frames(33);
    ASSERT_FALSE(f.ring->isShrinking());
    LogCapture log;
    f.Tap();
    EXPECT_EQ(log.Count("QTE Failed!"), 1);
    // The ring stopped on frame 33 and the failure is due 64 frames later, on frame 97. The tap
    // was frame 34, so these 62 end on frame 96, just before it.
    f.Frames(62);
    EXPECT_EQ(log.Count("QTE Failed!"), 1);
    f.Frames(2);
    EXPECT_EQ(log.Count("QTE Failed!"), 2);
    EXPECT_EQ(f.outer->color, kRed);
    EXPECT_EQ(f.inner->color, kRed);
}

TEST(RingQte, AFingerRestingOnTheScreenEndsARunOnItsFirstFrame) {
    RingFixture f;
    f.scene.GetInput().SetTouches({Touch{1, {10, 10}, TouchPhase::Stationary}});
    f.ring->StartQTE();
    LogCapture log;
    f.Frames(1);
    // After one frame the outer side is 293.75, far outside the threshold of 10, so the resting
    // finger counts as a tap and fails.
    EXPECT_EQ(log.Count("QTE Failed!"), 1);
    EXPECT_FALSE(f.ring->qteActive());
}

TEST(RingQte, TheGrantKeyRestartsARunAndAnEarlierPendingFailureEndsTheNewOne) {
    RingFixture f;
    f.PressGrantKey();
    EXPECT_TRUE(f.ring->qteActive());
    f.Frames(32);  // met on the last of these: the failure is due 64 frames later
    ASSERT_FALSE(f.ring->isShrinking());
    f.Frames(31);
    f.PressGrantKey();
    EXPECT_EQ(f.OuterSide(), 300) << "restarted from the initial size";
    EXPECT_TRUE(f.ring->isShrinking());
    LogCapture log;
    // The second press was frame 64 after the first, so these end on frame 95 and the next is 96,
    // when the first run's failure is due. The new run's own would come 64 frames after that.
    f.Frames(31);
    EXPECT_EQ(log.Count("QTE Failed!"), 0);
    f.Frames(1);
    EXPECT_EQ(log.Count("QTE Failed!"), 1);
    EXPECT_FALSE(f.ring->qteActive());
    EXPECT_EQ(f.outer->color, kRed);
    EXPECT_EQ(f.inner->color, kRed);
}

TEST(RingQte, ResetRestoresTheStartingLookAndATapWhileIdleIsIgnored) {
    RingFixture f;
    f.ring->StartQTE();
    f.Frames(10);
    f.ring->ResetQTE();
    EXPECT_EQ(f.OuterSide(), 300);
    EXPECT_EQ(f.outer->color, kRed);
    EXPECT_EQ(f.inner->color, (Color{0, 1, 0, 1}));
    LogCapture log;
    f.Tap();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(f.OuterSide(), 300);
}

}  // namespace
