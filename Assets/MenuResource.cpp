#include "MenuResource.h"

#include "ResourceMenu.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/util/Log.h"

ISLES_REGISTER_COMPONENT(MenuResource)

using namespace isles;

void MenuResource::Reflect(Archive& ar) {
    Field(ar, "resourceMenu", resourceMenu_, kState);
    Field(ar, "resourceType", resourceType);
    Field(ar, "button", button_, kState);
}

void MenuResource::Start() {
    resourceMenu_ = GetComponentInParent<ResourceMenu>();
    button_ = GetComponent<Button>();
    // Rows of the on-screen inventory carry this only for their resource and have no button.
    if (button_) button_->AddListener([self = Ref<MenuResource>(this)] {
        if (self) self->SendResourceInfo();
    });
}

// Inventory rows outside the menu carry this too, so a missing menu only matters on a click.
void MenuResource::SendResourceInfo() {
    if (resourceMenu_) resourceMenu_->DisplayResourceInfo(resourceType);
    else Log::Warning("MenuResource '" + gameObject().name + "': no ResourceMenu on it or above it");
}
