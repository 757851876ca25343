#pragma once
// The floating label a weapon shows when its tool's level is too low for what it hit. Lives on
// the label template; the weapon creates and destroys the copy.
#include "DependencyClasses.h"
#include "platform/core/Component.h"

namespace isles {
class TextLabel;
}

class FloatingText : public isles::Behaviour {
    ISLES_COMPONENT(FloatingText)
public:
    isles::Ref<isles::TextLabel> floatingText;

    void Reflect(isles::Archive& ar) override;

    // "Level {value} {tool} Needed".
    void Initialize(float value, ToolType tool);
};
