#pragma once
// GL textures of the sprites that name a picture file (relative to the scene file). A picture
// that cannot be read is logged once and the sprite is drawn as its coloured shape instead.
#include <map>
#include <string>

namespace isles {

struct SpriteInfo;

class SpriteTextures {
public:
    SpriteTextures() = default;
    ~SpriteTextures();
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // 0 when the sprite has no usable picture.
    unsigned Texture(const SpriteInfo& sprite, const std::string& sceneFile);

private:
    unsigned Load(const std::string& path);
    std::map<std::string, unsigned> textures_;  // path → texture (0: failed)
};

}  // namespace isles
