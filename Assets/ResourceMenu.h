#pragma once
// The resource info menu: a pop-up panel with the player's level and stats for the player and
// each tool, and the icon and amount of one selected resource (chosen by the MenuResource buttons
// inside it; Wood on the first frame). The open and close buttons scale the panel itself in and
// out. Needs in the scene: Player, ResourceSystem, ResourceUIManager.
#include <string>
#include <vector>

#include "DependencyClasses.h"
#include "FormattedText.h"
#include "platform/core/Component.h"

namespace isles {
class Button;
class Image;
class TextLabel;
}  // namespace isles
class Player;
class ResourceSystem;

class ResourceMenu : public isles::Behaviour {
    ISLES_COMPONENT(ResourceMenu)
public:
    static constexpr float kTweenSeconds = 0.35f;

    isles::Ref<isles::Image> resourceIcon;
    isles::Ref<isles::TextLabel> resourceText;
    std::vector<isles::Ref<isles::TextLabel>> playerStats;  // [0] level line, [1] value line
    std::vector<isles::Ref<isles::TextLabel>> axeStats;
    std::vector<isles::Ref<isles::TextLabel>> pickaxeStats;
    std::vector<isles::Ref<isles::TextLabel>> swordStats;
    isles::Ref<isles::Button> open;
    isles::Ref<isles::Button> close;

    void Reflect(isles::Archive& ar) override;
    void Start() override;
    void Update() override;

    // Shows one resource's icon and the amount held now; the amount does not follow later changes.
    void DisplayResourceInfo(ResourceType type);
    void OpenMenu();
    void CloseMenu();

private:
    isles::Ref<Player> player_;
    isles::Ref<ResourceSystem> resourceSystem_;
    bool displayedResource_ = false;
    // The two lines of each stats block (player, axe, pickaxe, sword), formatted when they change.
    struct StatsLines {
        FormattedText<int> level;
        FormattedText<std::string, float> value;
    };
    StatsLines shown_[4];

    void RefreshStats();
    static void DisplayStats(StatsLines& shown, const std::vector<isles::Ref<isles::TextLabel>>& statText, int level,
                             float value, const std::string& valueLabel);
};
