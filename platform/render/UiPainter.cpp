/*
 * Turns laid-out UI elements into ImGui draw commands. Paint picks the canvases and their order,
 * PaintCanvas lays one out, and PaintElement sends its components to the painters, which build
 * outlines in the element's own space. Fill and the text painters map those through Target and
 * Projector to the screen and apply the element's opacity. The draw list and scene are kept in
 * members that Paint sets first, so the private painters work only beneath it. PaintPaused uses
 * just its arguments and the font.
 */
#include "platform/render/UiPainter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <sstream>

#include <imgui.h>

#include "platform/render/UiShapes.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"

namespace isles {

namespace {

ImU32 ToImColor(Color c, float alpha) {
    // Clamping comes before scaling, so colours above 1 cannot spill into a neighbouring channel;
    // 0.5 gives 127.5, rounded to 128.
    auto byte = [](float v) { return static_cast<int>(std::lround(Clamp01(v) * 255.0f)); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha));
}

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Takes null, so callers can pass the result of GetComponent straight in.
bool Shown(const Behaviour* b) { return b && b->IsActiveAndEnabled() && !b->IsDestroying(); }

// Shoelace sum over the closed outline. With y pointing down the screen, a positive result means
// clockwise: (0,0), (1,0), (1,1) gives +0.5.
float SignedArea(const std::vector<ImVec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const ImVec2& u = p[i];
        const ImVec2& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return 0.5f * a;
}

// A glyph or label readable on its tile: dark on light colours, white on dark ones.
Color InkFor(Color tile) {
    // Weighted for the eye's sensitivity: yellow (1,1,0) gives 0.886 and gets dark ink, red gives
    // 0.299 and gets white.
    float luma = 0.299f * tile.r + 0.587f * tile.g + 0.114f * tile.b;
    return luma > 0.6f ? Color{0.1f, 0.1f, 0.1f, 1} : Color::White();
}

// Blank lines inside the text are kept, but a final newline adds no extra line: "a\n" gives one
// entry.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream s(text);
    std::string line;
    while (std::getline(s, line)) out.push_back(line);
    return out;
}

}  // namespace

// ---- mapping --------------------------------------------------------------------------------

bool UiPainter::Projector::Map(Vec2 p, Vec2& out) const {
    // Screen canvases need no camera, so their points map even when the scene has none.
    if (canvas->mode == CanvasMode::Screen) {
        out = ui->CanvasToScreen(*canvas, p);
        return true;
    }
    if (!camera) return false;
    // World canvases lie in their transform's z = 0 plane; the point goes to world space first,
    // then through the camera.
    auto s = camera->WorldToScreenPoint(canvas->transform().TransformPoint({p.x, p.y, 0}), ui->ScreenSize());
    if (!s) return false;
    out = *s;
    return true;
}

bool UiPainter::Target::Map(Vec2 local, Vec2& out) const {
    return projector->Map(element->toCanvas.Apply(local), out);
}

float UiPainter::Target::PixelsPerUnit() const {
    // Measures how long one local unit upwards becomes on screen, so scale, rotation and distance
    // are all included. The 0 for an unmappable point makes the text painters skip their work,
    // since they drop sizes below one pixel.
    Vec2 c = element->local.Center(), a, b;
    if (!Map(c, a) || !Map({c.x, c.y + 1}, b)) return 0;
    return (b - a).Length();
}

// ---- painting -------------------------------------------------------------------------------

void UiPainter::Paint(Scene& scene, ImDrawList* dl) {
    auto* ui = scene.Service<UiSystem>();
    if (!ui || !dl) return;
    dl_ = dl;
    scene_ = &scene;
    Camera* camera = ui->MainCamera();
    std::vector<Canvas*> worlds = ui->WorldCanvases();
    // Without a main camera the world canvases are skipped, while the screen canvases below are
    // still painted.
    if (camera) {
        Vec3 eye = camera->transform().position();
        // Farther canvases sort first so that nearer ones paint over them. The sort is stable, so
        // canvases at equal distance keep their order and do not swap between frames.
        std::stable_sort(worlds.begin(), worlds.end(), [&](Canvas* a, Canvas* b) {
            return Distance(a->transform().position(), eye) > Distance(b->transform().position(), eye);
        });
        for (Canvas* c : worlds) PaintCanvas(*c, *ui, camera);
    }
    for (Canvas* c : ui->ScreenCanvases()) PaintCanvas(*c, *ui, camera);
}

void UiPainter::PaintCanvas(Canvas& canvas, UiSystem& ui, Camera* camera) {
    Projector projector{&canvas, &ui, camera};
    // The element list is a member reused from canvas to canvas. Targets hold pointers into it, so
    // nothing may change it while the loop runs.
    ui.Layout(canvas, elements_);
    for (const UiElement& e : elements_) {
        if (e.alpha <= 0) continue;
        PaintElement({&e, &projector});
    }
}

void UiPainter::PaintElement(const Target& t) {
    GameObject& go = *t.element->object;
    auto* image = go.GetComponent<Image>();
    // The order is the stacking within one element: image at the bottom, then slider, stick and
    // text on top.
    if (Shown(image)) PaintImage(*image, t);
    if (auto* slider = go.GetComponent<Slider>(); Shown(slider)) PaintSlider(*slider, t);
    if (auto* stick = go.GetComponent<OnScreenJoystick>(); Shown(stick)) PaintStick(*stick, Shown(image), t);
    if (auto* label = go.GetComponent<TextLabel>(); Shown(label)) PaintText(*label, t);
}

void UiPainter::PaintImage(const Image& image, const Target& t) {
    Color tint = image.color;
    // A button that cannot be pressed shows it by looking dimmer.
    if (auto* button = image.GetComponent<Button>(); button && !button->IsInteractable())
        tint = {tint.r * 0.55f, tint.g * 0.55f, tint.b * 0.55f, tint.a};
    const Rect2& r = t.element->local;
    // A sprite name the scene does not know falls through to the plain tinted rectangle, as if
    // none were set.
    const SpriteInfo* sprite = image.HasSprite() ? scene_->FindSprite(image.sprite) : nullptr;
    if (sprite) {
        PaintSprite(*sprite, tint, image, t);
        return;
    }
    FillPart(image, r, tint, t, 0);
}

void UiPainter::FillPart(const Image& image, const Rect2& r, Color color, const Target& t, unsigned texture) {
    float fill = image.fillAmount();
    // A pie of up to half a turn is convex. Beyond that it has a notch at the centre, so at 0.75
    // the flag is false and Fill builds the triangles itself instead of using ImGui's convex fill.
    if (image.fillMethod == FillMethod::Radial)
        Fill(RadialFillOutline(r, fill, image.fillClockwise), color, t, texture, fill <= 0.5f);
    else
        Fill(SimpleFillOutline(r, fill), color, t, texture);
}

void UiPainter::PaintSprite(const SpriteInfo& sprite, Color tint, const Image& image, const Target& t) {
    const Rect2& r = t.element->local;
    // With a picture, only the image's tint colours it; the sprite's own colour, shape and glyph
    // serve the fallback below.
    if (unsigned tex = textures_.Texture(sprite, scene_->SourcePath())) {
        FillPart(image, r, tint, t, tex);
        return;
    }
    Color tile = Times(sprite.color, tint);
    // The order of these cases matters. A ring is drawn whole whatever the fill amount, a radial
    // disc needs a pie cut from the ellipse, and other partial fills use the rectangle. Only full
    // tiles reach the ellipse and rounded outlines.
    if (sprite.shape == SpriteShape::Ring) {
        PaintRing(r, tile, t);
    } else if (sprite.shape == SpriteShape::Disc && image.fillMethod == FillMethod::Radial) {
        Fill(RadialDiscOutline(r, image.fillAmount(), image.fillClockwise), tile, t, 0, image.fillAmount() <= 0.5f);
    } else if (image.fillAmount() < 1) {
        FillPart(image, r, tile, t, 0);
    } else if (sprite.shape == SpriteShape::Disc) {
        Fill(EllipseOutline(r), tile, t);
    } else {
        Fill(RoundedRectOutline(r, 0.2f * std::min(r.width, r.height)), tile, t);
    }
    // Backgrounds and bars name no glyph: they are plain tiles.
    const std::string& label = sprite.glyph;
    if (label.empty()) return;
    Color ink = InkFor(tile);
    // The glyph fades together with its tile.
    ink.a = tile.a;
    // A character is about 0.6 of the font size wide: the label fills at most 0.9 of the tile.
    float size = std::min(r.height * 0.55f, r.width * 1.5f / static_cast<float>(std::max<size_t>(1, label.size())));
    // On a 100 by 100 tile a one-byte label gets size min(55, 150) = 55, and a four-byte label
    // min(55, 37.5) = 37.5.
    PaintGlyph(label, ink, size, t);
}

// A circle's outline a tenth of its size thick, drawn as quads round the circle.
void UiPainter::PaintRing(const Rect2& r, Color color, const Target& t) {
    constexpr int kSegments = 48;
    const Vec2 c = r.Center();
    const float outer = 0.5f * std::min(r.width, r.height), inner = outer * 0.8f;
    for (int i = 0; i < kSegments; ++i) {
        float a0 = 6.2831853f * static_cast<float>(i) / kSegments, a1 = 6.2831853f * static_cast<float>(i + 1) / kSegments;
        Vec2 u0{std::cos(a0), std::sin(a0)}, u1{std::cos(a1), std::sin(a1)};
        // A ring has a hole and cannot be one fan, so it is split into convex quads, where each
        // starts at the angle the previous one ended.
        Fill({c + u0 * inner, c + u0 * outer, c + u1 * outer, c + u1 * inner}, color, t);
    }
}

void UiPainter::PaintSlider(const Slider& slider, const Target& t) {
    const Rect2& r = t.element->local;
    // The full track goes down first and the filled part covers its left side. At value 0 the
    // second outline is empty and Fill drops it.
    Fill(SimpleFillOutline(r, 1), slider.trackColor, t);
    float v = slider.normalizedValue();
    Fill(SimpleFillOutline(r, v), slider.fillColor, t);
    if (!slider.interactable) return;
    // This is a radius: a bar 20 high gets a knob 24 across, standing out 2 above and below. Its
    // centre follows the end of the fill, so at 0 and 1 half of it lies outside the bar.
    float knob = 0.6f * r.height;
    Vec2 at{r.xMin + r.width * v, r.Center().y};
    Fill(EllipseOutline({at.x - knob, at.y - knob, 2 * knob, 2 * knob}, 20), Color::White(), t);
}

void UiPainter::PaintStick(const OnScreenJoystick& stick, bool hasImage, const Target& t) {
    const Rect2& r = t.element->local;
    float radius = 0.5f * std::min(r.width, r.height);
    Vec2 c = r.Center();
    // An element with its own visible image already has a base, so the dark disc is drawn only
    // without one.
    if (!hasImage) Fill(EllipseOutline({c.x - radius, c.y - radius, 2 * radius, 2 * radius}), {0, 0, 0, 0.3f}, t);
    // handleRange is a share of the base radius: with radius 50 and range 0.8, an offset of length
    // 1 moves the knob 40 units.
    Vec2 knob = c + stick.KnobOffset() * (radius * stick.handleRange);
    float k = 0.45f * radius;
    Fill(EllipseOutline({knob.x - k, knob.y - k, 2 * k, 2 * k}), {1, 1, 1, 0.85f}, t);
}

void UiPainter::PaintText(const TextLabel& label, const Target& t) {
    if (label.text.empty() || !font_) return;
    float ppu = t.PixelsPerUnit();
    // Font size is in the element's units, so text on world panels shrinks with distance and is
    // dropped below one pixel.
    float px = label.fontSize * ppu;
    if (px < 1) return;
    const Rect2& r = t.element->local;
    Vec2 left, centre, right;
    if (!t.Map({r.xMin, r.Center().y}, left) || !t.Map(r.Center(), centre) || !t.Map({r.xMax(), r.Center().y}, right))
        return;
    std::vector<std::string> lines = Lines(label.text);
    // A line wider than its rectangle is drawn smaller, all lines alike, so that it stays inside
    // (a long quest title on a narrow panel) instead of running over the panel's edge.
    float widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, font_->CalcTextSizeA(px, FLT_MAX, 0, line.c_str()).x);
    // Room is measured on the screen and can be zero or negative when a world panel is seen
    // edge-on or from behind; shrinking is skipped then.
    float room = right.x - left.x;
    // With 200 of room, a widest line of 250 and size 20, the size becomes 16. The one-pixel test
    // follows again because of this.
    if (widest > room && room > 0) px *= room / widest;
    if (px < 1) return;
    // Centres the block vertically with one font size per line: three lines of 20 start 30 above
    // the centre.
    float y = centre.y - 0.5f * px * static_cast<float>(lines.size());
    ImU32 ink = ToImColor(label.color, t.element->alpha);
    ImU32 shadow = ToImColor({0, 0, 0, 0.5f * label.color.a}, t.element->alpha);
    // The shadow moves by 5% of the size but at least one pixel, so it still shows under small
    // text. It is added before the ink, which must cover it.
    float off = std::max(1.0f, px * 0.05f);
    for (const std::string& line : lines) {
        float w = font_->CalcTextSizeA(px, FLT_MAX, 0, line.c_str()).x;
        float x = label.alignment == TextAlign::Left    ? left.x
                  : label.alignment == TextAlign::Right ? right.x - w
                                                        : centre.x - 0.5f * w;
        dl_->AddText(font_, px, ImVec2(x + off, y + off), shadow, line.c_str());
        dl_->AddText(font_, px, ImVec2(x, y), ink, line.c_str());
        y += px;
    }
}

void UiPainter::PaintGlyph(const std::string& text, Color color, float sizeLocal, const Target& t) {
    Vec2 centre;
    float px = sizeLocal * t.PixelsPerUnit();
    // The pixel size is tested before mapping, so a glyph on an element behind the camera ends
    // here.
    if (!font_ || px < 1 || !t.Map(t.element->local.Center(), centre)) return;
    ImVec2 size = font_->CalcTextSizeA(px, FLT_MAX, 0, text.c_str());
    dl_->AddText(font_, px, ImVec2(centre.x - 0.5f * size.x, centre.y - 0.5f * size.y),
                 ToImColor(color, t.element->alpha), text.c_str());
}

void UiPainter::Fill(const std::vector<Vec2>& outline, Color color, const Target& t, unsigned texture, bool convex) {
    // Empty outlines from zero fill amounts end here, as do fully transparent shapes.
    if (outline.size() < 3 || color.a * t.element->alpha <= 0) return;
    std::vector<ImVec2> pts;
    pts.reserve(outline.size());
    for (Vec2 p : outline) {
        Vec2 s;
        // One point that cannot be mapped drops the whole shape; outlines are not clipped at the
        // camera.
        if (!t.Map(p, s)) return;
        pts.emplace_back(s.x, s.y);
    }
    ImU32 col = ToImColor(color, t.element->alpha);
    const Rect2& r = t.element->local;
    if (!texture && convex) {
        // ImGui's anti-aliased fill wants clockwise points on the screen.
        if (SignedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
        dl_->AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), col);
        return;
    }
    // The texture name travels inside ImGui's texture id. The push must be matched by the pop at
    // the end, or later shapes would use this picture.
    if (texture) dl_->PushTextureID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)));
    // Untextured fans sample the font atlas's white pixel, which leaves the vertex colour
    // unchanged.
    ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    int n = static_cast<int>(pts.size());
    // ImGui requires the reserved counts to match what is written: 5 points make 3 triangles, so 9
    // indices and 5 vertices.
    dl_->PrimReserve((n - 2) * 3, n);
    // Must be read after PrimReserve, which may restart the index count, and before PrimWriteVtx,
    // which advances it.
    unsigned base = dl_->_VtxCurrentIdx;
    for (int i = 0; i < n; ++i) {
        // The picture spans the whole element rectangle, so a partial fill uncovers it instead of
        // squeezing it. Local y points up while the picture's first row is its top, hence the 1
        // minus.
        ImVec2 uv = white;
        if (texture && r.width > 0 && r.height > 0)
            uv = ImVec2((outline[static_cast<size_t>(i)].x - r.xMin) / r.width,
                        1.0f - (outline[static_cast<size_t>(i)].y - r.yMin) / r.height);
        dl_->PrimWriteVtx(pts[static_cast<size_t>(i)], uv, col);
    }
    // Fan around point 0: four points give triangles (0,1,2) and (0,2,3).
    for (int i = 1; i + 1 < n; ++i) {
        dl_->PrimWriteIdx(static_cast<ImDrawIdx>(base));
        dl_->PrimWriteIdx(static_cast<ImDrawIdx>(base + static_cast<unsigned>(i)));
        dl_->PrimWriteIdx(static_cast<ImDrawIdx>(base + static_cast<unsigned>(i) + 1));
    }
    if (texture) dl_->PopTextureID();
}

void UiPainter::PaintPaused(ImDrawList* dl, Vec2 screen) {
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(screen.x, screen.y), IM_COL32(0, 0, 0, 140));
    if (!font_) return;
    // At 1280 by 720 this is 86.4; screens whose shorter side is under 200 get the minimum of 24.
    float px = std::max(24.0f, std::min(screen.x, screen.y) * 0.12f);
    auto centred = [&](const char* text, float size, float y, ImU32 col) {
        ImVec2 s = font_->CalcTextSizeA(size, FLT_MAX, 0, text);
        dl->AddText(font_, size, ImVec2(0.5f * (screen.x - s.x), y), col, text);
    };
    // The title's top sits one font size above the middle, so it ends about there and the smaller
    // hint starts just below.
    centred("Paused", px, 0.5f * screen.y - px, IM_COL32(255, 255, 255, 255));
    centred("Esc or tap to resume", 0.35f * px, 0.5f * screen.y + 0.2f * px, IM_COL32(230, 230, 230, 255));
}

}  // namespace isles
