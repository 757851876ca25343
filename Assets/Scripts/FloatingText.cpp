/*
 * Fills a label with the level and tool name it is given, and does nothing when no label is set.
 */
#include "FloatingText.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/TextLabel.h"
#include "platform/util/NumberFormat.h"

using namespace isles;

void FloatingText::Reflect(Archive& ar) { Field(ar, "floatingText", floatingText); }

void FloatingText::Initialize(float value, ToolType tool) {
    if (floatingText) floatingText->text = Format("Level {0} {1} Needed", value, EnumName(tool));
}

ISLES_REGISTER_COMPONENT(FloatingText)
