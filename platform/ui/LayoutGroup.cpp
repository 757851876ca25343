/*
 * Walks the children with a running offset that grows by each placed child's size plus the
 * spacing; inactive, dying or rectless children take no room.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/core/GameObject.h"
#include "platform/ui/UiRect.h"

namespace isles {

void LayoutGroup::Arrange() {
    float offset = 0;
    for (Transform* child : transform().children()) {
        GameObject& go = child->gameObject();
        if (!go.activeSelf() || go.IsDestroying()) continue;
        auto* rect = go.GetComponent<UiRect>();
        if (!rect) continue;
        // Set before the sizes are read, since coinciding anchors remove the parent's share from
        // Width() and Height().
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
        if (vertical) {
            // With padding 10, spacing 5 and heights of 40, the first two children land at y -10
            // and -55.
            rect->anchoredPosition = {padding.x, -(padding.y + offset)};
            offset += rect->Height() + spacing;
        } else {
            rect->anchoredPosition = {padding.x + offset, -padding.y};
            offset += rect->Width() + spacing;
        }
    }
}

}  // namespace isles
