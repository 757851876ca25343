#pragma once
// Draws the scene's UI over the world with ImGui's draw lists: world canvases first (far to
// near, projected through the main camera), then screen canvases back to front, each element in
// hierarchy order with its image, slider, stick and text, under the opacity of its groups.
// Sprites without a picture are drawn as rounded tiles in their colour with their glyph.
#include <vector>

#include "platform/render/SpriteTextures.h"
#include "platform/ui/UiSystem.h"

struct ImDrawList;
struct ImFont;

namespace isles {

class Image;
class Scene;
class Slider;
class TextLabel;

class UiPainter {
public:
    UiPainter(SpriteTextures& textures, ImFont* font) : textures_(textures), font_(font) {}

    void Paint(Scene& scene, ImDrawList* drawList);
    // The dimmed screen with "Paused" over everything.
    void PaintPaused(ImDrawList* drawList, Vec2 screen);

private:
    // Canvas units to screen units for one canvas; false for points behind the camera.
    struct Projector {
        const Canvas* canvas = nullptr;
        UiSystem* ui = nullptr;
        Camera* camera = nullptr;
        bool Map(Vec2 canvasPoint, Vec2& screen) const;
    };
    struct Target {
        const UiElement* element;
        const Projector* projector;
        bool Map(Vec2 local, Vec2& screen) const;
        float PixelsPerUnit() const;  // screen units per unit of the element's own space, at its centre
    };

    void PaintCanvas(Canvas& canvas, UiSystem& ui, Camera* camera);
    void PaintElement(const Target& t);
    void PaintImage(const Image& image, const Target& t);
    void PaintSprite(const SpriteInfo& sprite, Color tint, const Image& image, const Target& t);
    void PaintSlider(const Slider& slider, const Target& t);
    void PaintRing(const Rect2& r, Color color, const Target& t);
    void PaintStick(const OnScreenJoystick& stick, bool hasImage, const Target& t);
    void PaintText(const TextLabel& label, const Target& t);
    void PaintGlyph(const std::string& text, Color color, float sizeLocal, const Target& t);
    // The part of `r` the image's fill amount shows.
    void FillPart(const Image& image, const Rect2& r, Color color, const Target& t, unsigned texture);
    // Fills a fan outline given in the element's own space, with a picture when `texture` is set.
    // Convex outlines without a picture get anti-aliased edges.
    void Fill(const std::vector<Vec2>& outline, Color color, const Target& t, unsigned texture = 0,
              bool convex = true);

    SpriteTextures& textures_;
    ImFont* font_;
    ImDrawList* dl_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<UiElement> elements_;
};

}  // namespace isles
