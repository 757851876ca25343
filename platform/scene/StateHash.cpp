/*
 * Hashes text byte by byte; a scene is hashed through its dumped text.
 */
#include "platform/scene/StateHash.h"

#include <cstdint>
#include <cstdio>

#include "platform/scene/SceneDump.h"

namespace isles {

std::string TextHash(std::string_view text) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Sixteen digits, zero-padded so the length never varies, plus the terminator.
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

std::string StateHash(Scene& scene) { return TextHash(DumpScene(scene).dump()); }

}  // namespace isles
