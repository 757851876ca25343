/*
 * Fills in a floating label, either with a picture and a signed gain or with a bare damage number.
 */
#include "FloatingCoin.h"

#include "ResourceUIManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/util/NumberFormat.h"

using namespace isles;

void FloatingCoin::Reflect(Archive& ar) {
    Field(ar, "resourceUIManager", resourceUIManager_, kState);
    Field(ar, "resourceIcon", resourceIcon);
    Field(ar, "floatingText", floatingText);
}

void FloatingCoin::Awake() { resourceUIManager_ = FindObjectOfType<ResourceUIManager>(scene()); }

// A resource with no icon in the registry leaves the picture blank; the amount still shows.
void FloatingCoin::Initialize(float value, ResourceType type) {
    // Without a registry the sprite is still overwritten, with an empty name, so the template's
    // own picture is not left in place.
    if (resourceIcon)
        resourceIcon->sprite = resourceUIManager_ ? resourceUIManager_->GetResourceSprite(type) : std::string();
    if (floatingText) floatingText->text = "+" + FormatNumber(value, "0");
}

// Leaves resourceIcon untouched, so the picture stays as the template or an earlier Initialize set
// it.
void FloatingCoin::ShowDamage(float value) {
    if (floatingText) floatingText->text = FormatNumber(value, "0");
}

ISLES_REGISTER_COMPONENT(FloatingCoin)
