#pragma once
// One resource button of the resource info menu: a click shows its resource on the nearest
// ResourceMenu on this object or above it. Needs a Button on its object. Inventory rows made from
// a FindByName template get their resource written here when they are built.
#include "DependencyClasses.h"
#include "platform/core/Component.h"

namespace isles {
class Button;
}
class ResourceMenu;

class MenuResource : public isles::Behaviour {
    ISLES_COMPONENT(MenuResource)
public:
    ResourceType resourceType = ResourceType::Wood;

    void Reflect(isles::Archive& ar) override;
    void Start() override;

    // The button's click.
    void SendResourceInfo();

private:
    isles::Ref<ResourceMenu> resourceMenu_;
    isles::Ref<isles::Button> button_;
};
