#pragma once
// Stacks the shown children of a UI element in sibling order: a column from the top-left corner
// downwards, or a row from there to the right. Each child's rectangle is anchored and pivoted at
// its top-left corner and placed after the previous child plus `spacing`. Lists whose order
// changes at run time (inventory rows moved to the top) follow their sibling order every frame.
#include "platform/core/Component.h"
#include "platform/util/Math.h"

namespace isles {

class LayoutGroup final : public Behaviour {
    ISLES_COMPONENT(LayoutGroup)
public:
    bool vertical = true;
    float spacing = 0;
    Vec2 padding{0, 0};  // from the parent's left and top edges

    void Reflect(Archive& ar) override {
        Field(ar, "vertical", vertical);
        Field(ar, "spacing", spacing);
        Field(ar, "padding", padding);
    }
    void LateUpdate() override { Arrange(); }
    // Places the children now (also called every frame after the updates).
    void Arrange();
};

}  // namespace isles
