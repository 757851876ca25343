#pragma once
// A picture of the frame just drawn, rows from the top, 8-bit RGBA. Read it before the buffers
// are swapped: after the swap the back buffer's contents are undefined.
#include <cstdint>
#include <string>
#include <vector>

namespace isles {

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

class ScreenImage {
public:
    // Reads the bound framebuffer (width × height pixels, GL's bottom-up rows turned top-down).
    static ScreenImage ReadFramebuffer(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // (x, y) from the top-left corner; a point outside gives a transparent black pixel.
    Rgba8 At(int x, int y) const;
    bool WritePng(const std::string& path) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> rgba_;
};

}  // namespace isles
