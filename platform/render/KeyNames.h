#pragma once
// The input layer's name for an SDL key ("a", "7", "left", "space", "f12" ...), empty for keys the
// game has no name for.
#include <string>

namespace isles {

std::string KeyName(int sdlKeycode);

}  // namespace isles
