/*
 * Drives one timing run from two flags: qteActive_ says a run can still be judged, isShrinking_
 * says the outer ring is still moving. Update shrinks the ring, then judges a tap through
 * CheckSuccess. When the ring reaches the inner one it stops, and FailAfterDelay ends the run
 * unless a successful tap stops that routine first. Until then a tap is still judged.
 */
#include "RingQTE.h"

#include <algorithm>
#include <cmath>

#include "DeveloperKeys.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/input/Input.h"
#include "platform/routines/RoutineRunner.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"

using namespace isles;

namespace {
const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
}  // namespace

void RingQTE::Reflect(Archive& ar) {
    Field(ar, "outerRing", outerRing);
    Field(ar, "innerRing", innerRing);
    Field(ar, "shrinkSpeed", shrinkSpeed);
    Field(ar, "successThreshold", successThreshold);
    Field(ar, "failDelay", failDelay);
    Field(ar, "hideWhileIdle", hideWhileIdle);
    Field(ar, "initialSize", initialSize_, kState);
    Field(ar, "isShrinking", isShrinking_, kState);
    Field(ar, "qteActive", qteActive_, kState);
}

void RingQTE::Operations(OperationTable& ops) {
    ops.Add("StartQTE", [this] { StartQTE(); });
    ops.Add("ResetQTE", [this] { ResetQTE(); });
}

void RingQTE::Start() {
    if (!RectOf(outerRing) || !RectOf(innerRing))
        Log::Error(Format("RingQTE on {0}: outerRing and innerRing need images with a UiRect",
                          gameObject().name));
    // The width must be taken before ResetQTE, which writes initialSize_ back to the outer ring
    // and would otherwise shrink it to 0.
    initialSize_ = WidthOf(outerRing);
    ResetQTE();
}

// The order matters: a tap is judged against this frame's size, a run started by the key is not
// judged by a tap of the same frame, and the rings are shown or hidden by the final state.
void RingQTE::Update() {
    SceneContext& s = scene();
    if (qteActive_ && isShrinking_) Shrink(s.GetTime().deltaTime);
    if (TappedThisFrame()) CheckSuccess();
    if (s.GetInput().GetDeveloperKeyDown(DeveloperKeys::kGrant)) StartQTE();
    if (hideWhileIdle) ShowRings(qteActive_);
}

void RingQTE::ShowRings(bool shown) {
    // The comparison with activeSelf limits SetActive to real changes, as this runs every frame
    // when hideWhileIdle is set.
    for (Image* ring : {outerRing.Get(), innerRing.Get()})
        if (ring && ring->gameObject().activeSelf() != shown) ring->gameObject().SetActive(shown);
}

void RingQTE::StartQTE() {
    isShrinking_ = true;
    qteActive_ = true;
    RestoreLook();
}

// isShrinking_ can stay true here, because Update needs both flags before it moves the ring.
void RingQTE::ResetQTE() {
    qteActive_ = false;
    RestoreLook();
}

void RingQTE::CheckSuccess() {
    if (!qteActive_) return;
    // The difference is absolute, so overshoot counts too: with an inner width of 100 and a
    // threshold of 10, widths from 90 to 110 succeed.
    float diff = std::fabs(WidthOf(outerRing) - WidthOf(innerRing));
    if (diff <= successThreshold) {
        Log::Info("QTE Success!");
        StopAllRoutines(*this);  // cancels a pending automatic failure
    } else {
        Log::Info("QTE Failed!");
    }
    isShrinking_ = false;
    qteActive_ = false;
}

void RingQTE::Shrink(float dt) {
    // At a shrinkSpeed of 2, a frame of 0.02 s takes off 2 * 0.02 * 100 = 4 units.
    float side = WidthOf(outerRing) - shrinkSpeed * dt * 100;
    SetSize(outerRing, side);
    float target = WidthOf(innerRing);
    float span = initialSize_ - target;
    // The share of the way covered: from 300 towards 100, a side of 200 gives 0.5, an even mix of
    // red and green. Rings of equal starting size have no span to divide by and count as finished.
    float t = span != 0 ? std::clamp((initialSize_ - side) / span, 0.0f, 1.0f) : 1.0f;
    SetColor(outerRing, Color{1 - t, t, 0, 1});
    if (side <= target) {
        // Clearing the flag keeps later frames from starting a second failure routine; qteActive_
        // stays true for the wait.
        isShrinking_ = false;
        StartRoutine(*this, FailAfterDelay());
    }
}

// A finger resting on the screen counts on every frame, not only when it lands.
bool RingQTE::TappedThisFrame() const {
    const Input& input = scene().GetInput();
    return input.GetMouseButtonDown() || input.touchCount() > 0;
}

void RingQTE::RestoreLook() {
    SetSize(outerRing, initialSize_);
    SetColor(outerRing, kRed);
    SetColor(innerRing, kGreen);
}

Routine RingQTE::FailAfterDelay() {
    co_await WaitForSeconds(failDelay);
    Log::Info("QTE Failed!");
    SetColor(innerRing, kRed);
    SetColor(outerRing, kRed);
    qteActive_ = false;
}

UiRect* RingQTE::RectOf(const Ref<Image>& ring) const {
    return ring ? ring->GetComponent<UiRect>() : nullptr;
}

// A missing ring or UiRect measures 0, so the size arithmetic needs no null checks.
float RingQTE::WidthOf(const Ref<Image>& ring) const {
    UiRect* rect = RectOf(ring);
    return rect ? rect->Width() : 0;
}

void RingQTE::SetSize(const Ref<Image>& ring, float side) {
    if (UiRect* rect = RectOf(ring)) rect->size = {side, side};
}

void RingQTE::SetColor(const Ref<Image>& ring, Color color) {
    if (ring) ring->color = color;
}

ISLES_REGISTER_COMPONENT(RingQTE)
