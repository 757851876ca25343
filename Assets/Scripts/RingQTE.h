#pragma once
// The ring timing challenge: an outer ring shrinks towards a fixed inner ring, turning from red
// to green, and a tap while their sizes are within `successThreshold` succeeds. The outcome is
// only logged. Started by StartQTE (a UI event) or the grant developer key; input is polled each frame.
// With `hideWhileIdle` the two rings (and whatever hangs under them, such as a hint) show only
// while a run is in progress, so an idle challenge is no unexplained shape on the HUD.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/routines/Routine.h"

namespace isles {
class Image;
class UiRect;
}  // namespace isles

class RingQTE : public isles::Behaviour {
    ISLES_COMPONENT(RingQTE)
public:
    isles::Ref<isles::Image> outerRing;  // its rectangle's width is its size
    isles::Ref<isles::Image> innerRing;
    float shrinkSpeed = 2;  // hundreds of units per second
    float successThreshold = 10;
    float failDelay = 2;
    bool hideWhileIdle = false;

    void Reflect(isles::Archive& ar) override;
    void Operations(isles::OperationTable& ops) override;
    void Start() override;
    void Update() override;

    void StartQTE();
    // Ends the run and restores the starting look; a pending automatic failure still fires.
    void ResetQTE();
    void CheckSuccess();

    float initialSize() const { return initialSize_; }
    bool isShrinking() const { return isShrinking_; }
    bool qteActive() const { return qteActive_; }

private:
    float initialSize_ = 0;
    bool isShrinking_ = true;
    bool qteActive_ = false;

    void Shrink(float dt);
    bool TappedThisFrame() const;
    void RestoreLook();
    void ShowRings(bool shown);
    isles::Routine FailAfterDelay();
    isles::UiRect* RectOf(const isles::Ref<isles::Image>& ring) const;
    float WidthOf(const isles::Ref<isles::Image>& ring) const;
    void SetSize(const isles::Ref<isles::Image>& ring, float side);
    void SetColor(const isles::Ref<isles::Image>& ring, isles::Color color);
};
