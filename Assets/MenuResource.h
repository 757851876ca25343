#pragma once
// One resource button of the resource info menu: the resource it selects. Inventory rows made
// from a FindByName template get their resource written here when they are built.
#include "DependencyClasses.h"
#include "platform/core/Component.h"

class MenuResource : public isles::Behaviour {
    ISLES_COMPONENT(MenuResource)
public:
    ResourceType resourceType = ResourceType::Wood;

    void Reflect(isles::Archive& ar) override { isles::Field(ar, "resourceType", resourceType); }
};
