/*
 * Fills the resource info panel and scales it in and out. Start finds the player and the inventory
 * and hooks up the two buttons. Update shows Wood once and then passes the player's current
 * numbers to the four stats blocks on each frame, while the icon and amount change only when
 * DisplayResourceInfo is called.
 */
#include "ResourceMenu.h"

#include "Player.h"
#include "ResourceSystem.h"
#include "ResourceUIManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"

ISLES_REGISTER_COMPONENT(ResourceMenu)

using namespace isles;

void ResourceMenu::Reflect(Archive& ar) {
    Field(ar, "player", player_, kState);
    Field(ar, "resourceIcon", resourceIcon);
    Field(ar, "resourceText", resourceText);
    Field(ar, "resourceSystem", resourceSystem_, kState);
    Field(ar, "displayedResource", displayedResource_, kState);
    Field(ar, "playerStats", playerStats);
    Field(ar, "axeStats", axeStats);
    Field(ar, "pickaxeStats", pickaxeStats);
    Field(ar, "swordStats", swordStats);
    Field(ar, "open", open);
    Field(ar, "close", close);
}

void ResourceMenu::Start() {
    player_ = FindObjectOfType<Player>(scene());
    resourceSystem_ = FindObjectOfType<ResourceSystem>(scene());
    // A failed lookup does not stop the start-up: the buttons are still hooked up, and without a
    // ResourceSystem the amount reads 0.
    if (!player_) Log::Error("ResourceMenu '" + gameObject().name + "': no Player in the scene; the stats stay blank");
    if (!resourceSystem_) Log::Error("ResourceMenu '" + gameObject().name + "': no ResourceSystem in the scene");
    // The open button usually lives outside the panel and may outlive it, hence the handles.
    Ref<ResourceMenu> self(this);
    if (open) open->AddListener([self] { if (self) self->OpenMenu(); });
    if (close) close->AddListener([self] { if (self) self->CloseMenu(); });
}

// Runs whether the panel is open or closed (a closed panel is at scale 0, still active).
void ResourceMenu::Update() {
    // Start has looked up resourceSystem_ by now; before that the amount would read 0. The flag
    // keeps Wood from replacing the player's later choices on each frame.
    if (!displayedResource_) {
        DisplayResourceInfo(ResourceType::Wood);
        displayedResource_ = true;
    }
    RefreshStats();
}

void ResourceMenu::RefreshStats() {
    if (!player_) return;
    const PlayerData& d = player_->playerData;
    // Each block keeps its own entry of shown_, because an entry remembers what was last written
    // to its two labels.
    DisplayStats(shown_[0], playerStats, d.playerLevel, d.speed, "Speed");
    DisplayStats(shown_[1], axeStats, d.axeLevel, d.axeDamage, "DMG");
    DisplayStats(shown_[2], pickaxeStats, d.pickaxeLevel, d.pickaxeDamage, "DMG");
    DisplayStats(shown_[3], swordStats, d.swordLevel, d.swordDamage, "ATK");
}

void ResourceMenu::DisplayStats(StatsLines& shown, const std::vector<Ref<TextLabel>>& statText, int level,
                                float value, const std::string& valueLabel) {
    // A block with fewer than two labels is skipped whole, while a null label only skips its own
    // line.
    if (statText.size() < 2) return;
    // The values the lambda uses are passed again after it, since a change in them is what calls
    // for a new text. Level 3 gives "Level: 3".
    if (statText[0]) shown.level.Write(*statText[0], [&] { return Format("Level: {0}", level); }, level);
    if (statText[1])
        shown.value.Write(*statText[1], [&] { return Format("{0}: {1}", valueLabel, value); }, valueLabel, value);
}

// A resource without an icon keeps the previous one; the amount is always written.
void ResourceMenu::DisplayResourceInfo(ResourceType type) {
    ResourceUIManager* icons = ResourceUIManager::Instance(scene());
    std::string sprite = icons ? icons->GetResourceSprite(type) : "";
    if (resourceIcon && !sprite.empty()) resourceIcon->sprite = sprite;
    int held = resourceSystem_ ? resourceSystem_->GetResourceAmount(type) : 0;
    if (resourceText) resourceText->text = Format("{0:N0}", held);
}

// OutBack overshoots full size a little before it settles at 1; InBack swells slightly before it
// shrinks to 0.
void ResourceMenu::OpenMenu() { Tweens::Scale(transform(), 1, kTweenSeconds).SetEase(Ease::OutBack); }
void ResourceMenu::CloseMenu() { Tweens::Scale(transform(), 0, kTweenSeconds).SetEase(Ease::InBack); }
