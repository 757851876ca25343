#pragma once
// The floating icon of a grant or an enemy reward: the resource's picture and "+amount". Lives
// on the icon template; whoever creates a copy destroys it after 1.5 seconds. Any motion or
// fading comes from the template itself.
#include "DependencyClasses.h"
#include "platform/core/Component.h"

namespace isles {
class TextLabel;
}
class ResourceUIManager;

class FloatingCoin : public isles::Behaviour {
    ISLES_COMPONENT(FloatingCoin)
public:
    isles::Ref<isles::Image> resourceIcon;
    isles::Ref<isles::TextLabel> floatingText;

    void Reflect(isles::Archive& ar) override;
    void Awake() override;

    void Initialize(float value, ResourceType type);
    void ShowDamage(float value);

private:
    isles::Ref<ResourceUIManager> resourceUIManager_;
};
