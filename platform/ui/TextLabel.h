#pragma once
// A line (or a few lines) of text on a UI rectangle; the client draws it inside the rectangle
// with the given size and alignment.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Enum.h"
#include "platform/util/Math.h"

namespace isles {
enum class TextAlign { Left, Center, Right };
}
ISLES_ENUM_NAMES(isles::TextAlign, "Left", "Center", "Right")

namespace isles {

class TextLabel final : public Behaviour {
    ISLES_COMPONENT(TextLabel)
public:
    std::string text;
    Color color = Color::White();
    float fontSize = 32;  // canvas units
    TextAlign alignment = TextAlign::Center;

    void Reflect(Archive& ar) override {
        Field(ar, "text", text);
        Field(ar, "color", color);
        Field(ar, "fontSize", fontSize, Range{1, 1000});
        Field(ar, "alignment", alignment);
    }
};

}  // namespace isles
