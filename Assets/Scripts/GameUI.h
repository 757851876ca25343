#pragma once
// The heads-up display's references, all set in the scene. The avatar, the power-up and the
// diamond counter find the one GameUI by a scene search just before their first frame.
#include "DependencyClasses.h"
#include "platform/core/Component.h"

namespace isles {
class TextLabel;
}

class GameUI : public isles::Behaviour {
    ISLES_COMPONENT(GameUI)
public:
    isles::Ref<isles::TextLabel> skyLevelText;  // nothing reads it
    isles::Ref<isles::TextLabel> awakenTimerText;
    isles::Ref<isles::TextLabel> diamondText;
    isles::Ref<isles::Image> diamondIcon;
    QTEs QTE;

    void Reflect(isles::Archive& ar) override;
};
