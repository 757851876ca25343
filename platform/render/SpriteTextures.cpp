/*
 * Turns sprite picture files into GL textures and keeps them, keyed by path, until destruction.
 * Texture builds the key and asks Load only for a path not met before; a failure is stored as 0,
 * so neither the read nor the warning is repeated. A GL context must be current during calls and
 * destruction.
 */
#include "platform/render/SpriteTextures.h"

#include <filesystem>

#include <stb_image.h>

#include "platform/core/Sprite.h"
#include "platform/render/Gl.h"
#include "platform/util/Log.h"

namespace isles {

SpriteTextures::~SpriteTextures() {
    for (auto& [path, tex] : textures_)
        if (tex) glDeleteTextures(1, &tex);
}

unsigned SpriteTextures::Texture(const SpriteInfo& sprite, const std::string& sceneFile) {
    if (sprite.file.empty()) return 0;
    std::filesystem::path p(sprite.file);
    if (p.is_relative()) p = std::filesystem::path(sceneFile).parent_path() / p;
    // Normalising lets different spellings share one texture: "art/../a.png" next to "maps/x"
    // becomes "maps/a.png".
    std::string key = p.lexically_normal().string();
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    unsigned tex = Load(key);
    if (!tex) Log::Warning("sprite '" + sprite.name + "': cannot read the picture " + key + "; drawing its shape");
    textures_[key] = tex;
    return tex;
}

unsigned SpriteTextures::Load(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // The 4 forces RGBA output whatever the file holds, matching the format given to glTexImage2D.
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!pixels) return 0;
    unsigned tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // GL's default minifying filter expects mipmaps, and none are uploaded here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    stbi_image_free(pixels);
    return tex;
}

}  // namespace isles
