/*
 * Copies the framebuffer's pixels into memory, turns them top-down and makes them opaque, for
 * looking up single pixels or saving as PNG. A size of zero or less gives an empty image.
 */
#include "platform/render/ScreenImage.h"

#include <cstring>

#include <stb_image_write.h>

#include "platform/render/Gl.h"

namespace isles {

ScreenImage ScreenImage::ReadFramebuffer(int width, int height) {
    ScreenImage img;
    if (width <= 0 || height <= 0) return img;
    img.width_ = width;
    img.height_ = height;
    img.rgba_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    std::vector<uint8_t> bottomUp(img.rgba_.size());
    // Rows come without padding, as the row arithmetic below expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const size_t row = static_cast<size_t>(width) * 4;
    // With height 3, row 0 is copied from row 2, which GL stores last.
    for (int y = 0; y < height; ++y)
        std::memcpy(&img.rgba_[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(height - 1 - y) * row],
                    row);
    // The window has no use for the framebuffer's alpha; a picture of it should be opaque.
    for (size_t i = 3; i < img.rgba_.size(); i += 4) img.rgba_[i] = 255;
    return img;
}

Rgba8 ScreenImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const uint8_t* p = &rgba_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool ScreenImage::WritePng(const std::string& path) const {
    // An empty image has nothing to write and counts as a failure, like a file that stb cannot
    // write.
    if (rgba_.empty()) return false;
    return stbi_write_png(path.c_str(), width_, height_, 4, rgba_.data(), width_ * 4) != 0;
}

}  // namespace isles
