/*
 * Bounces a marker between the ends of a bar and, on a press, compares its position with a zone.
 * ResetQTE has to come first, because the marker stands still until isMoving_ is set; Update then
 * moves it until CheckSuccess or NotMoving stops it. The verdict goes to the scene's Player,
 * through CompleteQTE or FailedQTE.
 */
#include "BarQTE.h"

#include "Player.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"

using namespace isles;

void BarQTE::Reflect(Archive& ar) {
    Field(ar, "marker", marker);
    Field(ar, "successZone", successZone);
    Field(ar, "barTransform", barTransform);
    Field(ar, "speed", speed);
    Field(ar, "direction", direction_, kState);
    Field(ar, "isMoving", isMoving_, kState);
    Field(ar, "qteTimer", qteTimer, kState);
    Field(ar, "timerFill", timerFill);
}

void BarQTE::Start() {
    bool zoneHasRect = successZone && successZone->GetComponent<UiRect>();
    if (!MarkerRect() || !zoneHasRect || !barTransform)
        Log::Error(Format("BarQTE on {0}: marker, successZone (both with a UiRect) and barTransform "
                          "must be set; every press will fail",
                          gameObject().name));
}

void BarQTE::Update() {
    UiRect* rect = MarkerRect();
    if (!isMoving_ || !rect) return;
    // Unscaled time is needed here: with the game frozen, deltaTime would be 0 and the marker
    // would not move.
    float x = rect->anchoredPosition.x + direction_ * speed * scene().GetTime().unscaledDeltaTime;
    float half = HalfBarWidth();
    // Clamping before turning round keeps the marker on the bar even after a long frame. On a bar
    // 200 wide, an x of 103 becomes 100 and the direction flips to -1.
    if (x >= half) {
        x = half;
        direction_ = -1;
    } else if (x <= -half) {
        x = -half;
        direction_ = 1;
    }
    rect->anchoredPosition.x = x;
}

void BarQTE::ResetQTE() {
    if (UiRect* rect = MarkerRect()) rect->anchoredPosition.x = -HalfBarWidth();
    direction_ = 1;
    isMoving_ = true;
}

void BarQTE::CheckSuccess() {
    // Stopped before judging, so the marker rests where it was judged, even when no Player is
    // found.
    NotMoving();
    bool hit = MarkerInZone();
    Log::Info(hit ? "Success!" : "Failed!");
    Player* player = FindObjectOfType<Player>(scene());
    if (!player) {
        Log::Error("BarQTE: no Player in the scene to end the quick-time event");
        return;
    }
    if (hit) player->CompleteQTE();
    else player->FailedQTE();
}

UiRect* BarQTE::MarkerRect() const {
    return marker ? marker->GetComponent<UiRect>() : nullptr;
}

float BarQTE::HalfBarWidth() const {
    return barTransform ? barTransform->Width() / 2 : 0;
}

bool BarQTE::MarkerInZone() const {
    UiRect* markerRect = MarkerRect();
    UiRect* zone = successZone ? successZone->GetComponent<UiRect>() : nullptr;
    if (!markerRect || !zone) return false;
    float x = markerRect->anchoredPosition.x;
    float c = zone->anchoredPosition.x;
    float w = zone->Width();
    // Both edges count as hits: a zone centred at 20 with width 40 accepts 0 through 40. The
    // marker's own width plays no part.
    return c - w / 2 <= x && x <= c + w / 2;
}

ISLES_REGISTER_COMPONENT(BarQTE)
