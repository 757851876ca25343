#pragma once
// A short fingerprint of where a scene stands: the 64-bit FNV-1a hash of its dump (every live
// object with all its fields), as 16 hexadecimal digits. Two runs that agree on it agree on
// every field the dump shows. Also the same hash of any text, for the scene file of a recording.
#include <string>
#include <string_view>

namespace isles {

class Scene;

std::string StateHash(Scene& scene);
std::string TextHash(std::string_view text);

}  // namespace isles
