#pragma once
// A named icon of the scene. With no picture file, the client draws it as a coloured shape with a
// short glyph: a tile with rounded corners, a disc, or a ring (a circle's outline).
#include <string>

#include "platform/core/Enum.h"
#include "platform/core/Reflect.h"
#include "platform/util/Math.h"

namespace isles {

enum class SpriteShape { Tile, Disc, Ring };
}  // namespace isles
ISLES_ENUM_NAMES(isles::SpriteShape, "Tile", "Disc", "Ring")

namespace isles {

struct SpriteInfo {
    std::string name;
    Color color = Color::White();
    std::string glyph;  // one to three characters
    std::string file;   // optional picture, relative to the scene file
    SpriteShape shape = SpriteShape::Tile;

    void Reflect(Archive& ar) {
        Field(ar, "name", name);
        Field(ar, "color", color);
        Field(ar, "glyph", glyph);
        Field(ar, "file", file);
        Field(ar, "shape", shape);
    }
};

}  // namespace isles
