/*
 * Lays canvases out into flat lists of elements and uses those lists to find the widget under a
 * pointer. Layout and Walk emit parents before children, so HitInCanvas reads the list backwards
 * to meet the topmost element first. PointerDown hit-tests once and stores the widget in presses_;
 * moves then go to that widget until PointerUp removes the entry. PathToCanvas repeats the layout
 * for a single element and must stay in step with Walk, or drags and ScreenCenter would disagree
 * with hit-testing.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/Slider.h"

namespace isles {

namespace {

// An item registered twice keeps its first place and is not listed again.
template <class T>
void AddUnique(std::vector<Ref<T>>& list, T& item) {
    for (auto& r : list)
        if (r.Get() == &item) return;
    list.emplace_back(&item);
}

template <class T>
void RemoveItem(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return !r || r.Get() == &item; });
}

bool Usable(const Behaviour* b) { return b && b->IsActiveAndEnabled() && !b->IsDestroying(); }

}  // namespace

// ---- registration ----------------------------------------------------------------------------

void UiSystem::Register(Canvas& c) { AddUnique(canvases_, c); }
// A canvas that unregisters and registers again goes to the end of the list, and so lies above
// screen canvases of equal sortOrder.
void UiSystem::Unregister(Canvas& c) { RemoveItem(canvases_, c); }
void UiSystem::Register(Camera& c) { AddUnique(cameras_, c); }
void UiSystem::Unregister(Camera& c) { RemoveItem(cameras_, c); }
void UiSystem::Register(OnScreenJoystick& j) { AddUnique(joysticks_, j); }
void UiSystem::Unregister(OnScreenJoystick& j) { RemoveItem(joysticks_, j); }

// Of several usable cameras marked isMain, the first registered wins. Without one, world canvases
// can be neither hit nor placed on the screen.
Camera* UiSystem::MainCamera() const {
    for (auto& r : cameras_) {
        Camera* c = r.Get();
        if (Usable(c) && c->isMain) return c;
    }
    return nullptr;
}

// ---- layout ----------------------------------------------------------------------------------

Vec2 UiSystem::ScreenSize() const {
    Input& in = scene_.GetInput();
    return {in.screenWidth(), in.screenHeight()};
}

std::vector<Canvas*> UiSystem::ScreenCanvases() const {
    std::vector<Canvas*> out;
    for (auto& r : canvases_) {
        Canvas* c = r.Get();
        // Nested canvases are left out because Walk reaches them through their root; listing them
        // would lay them out twice.
        if (Usable(c) && c->mode == CanvasMode::Screen && !c->IsNested()) out.push_back(c);
    }
    // Stable, so equals keep registration order: A, B, C with orders 1, 0, 1 come out as B, A, C.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

std::vector<Canvas*> UiSystem::WorldCanvases() const {
    std::vector<Canvas*> out;
    for (auto& r : canvases_) {
        Canvas* c = r.Get();
        if (Usable(c) && c->mode == CanvasMode::World && !c->IsNested()) out.push_back(c);
    }
    return out;
}

Rect2 UiSystem::RootRect(Canvas& c) const {
    if (c.mode == CanvasMode::Screen) {
        Vec2 size = c.ScreenCanvasSize();
        return {0, 0, size.x, size.y};
    }
    return c.Rect().LocalRect({0, 0});  // a root's anchors count for nothing: its size is all of it
}

// Scales and flips y: with scale 2 and a screen height of 1080, canvas point (100, 50) becomes
// pixel (200, 980).
Vec2 UiSystem::CanvasToScreen(const Canvas& c, Vec2 p) const {
    Vec2 screen = ScreenSize();
    float s = c.ScaleFactor(screen);
    return {p.x * s, screen.y - p.y * s};
}

// The root gets the identity transform, since its space is the one each toCanvas maps into. Only
// the object's active state is tested here; ScreenCanvases and WorldCanvases do the check that the
// canvas itself is enabled.
void UiSystem::Layout(Canvas& canvas, std::vector<UiElement>& out) {
    out.clear();
    GameObject& go = canvas.gameObject();
    if (!go.activeInHierarchy() || go.IsDestroying()) return;
    Rect2 root = RootRect(canvas);
    float alpha = 1;
    bool input = true;
    if (auto* g = go.GetComponent<OpacityGroup>(); g && g->IsEnabled()) {
        alpha = g->ClampedAlpha();
        input = g->blocksInput;
    }
    out.push_back({&go, &canvas.Rect(), Affine2{}, root, alpha, input});
    for (Transform* child : canvas.transform().children()) Walk(*child, Affine2{}, root, alpha, input, out);
}

// Each call has its own copies of alpha and input, so a group affects its subtree but not its
// siblings. Nested groups of 0.5 and 0.4 give 0.2 below both.
void UiSystem::Walk(Transform& t, const Affine2& parentToCanvas, const Rect2& parentRect, float alpha, bool input,
                    std::vector<UiElement>& out) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy() || go.IsDestroying()) return;
    Affine2 m = parentToCanvas;
    Rect2 own = parentRect;
    UiRect* r = go.GetComponent<UiRect>();
    // An object without a UiRect emits no element, yet its children are still laid out, against
    // the nearest rectangle above it.
    if (r) {
        m = parentToCanvas * r->ToParent(parentRect);
        own = r->LocalRect({parentRect.width, parentRect.height});
    }
    if (auto* g = go.GetComponent<OpacityGroup>(); g && g->IsEnabled()) {
        alpha *= g->ClampedAlpha();
        input = input && g->blocksInput;
    }
    if (r) out.push_back({&go, r, m, own, alpha, input});
    for (Transform* child : t.children()) Walk(*child, m, own, alpha, input, out);
}

// Climbs to the first canvas that is not nested, then combines the transforms on the way back
// down. When it returns false, toCanvas and own have not been filled in.
bool UiSystem::PathToCanvas(const GameObject& target, Canvas*& canvas, Affine2& toCanvas, Rect2& own) {
    // The chain from the root canvas down to the target, laid out the same way as Walk does.
    std::vector<GameObject*> chain;
    canvas = nullptr;
    for (Transform* t = &target.transform(); t; t = t->parent()) {
        chain.push_back(&t->gameObject());
        if (auto* c = t->gameObject().GetComponent<Canvas>(); c && !c->IsNested()) {
            canvas = c;
            break;
        }
    }
    if (!canvas || !Usable(canvas)) return false;
    own = RootRect(*canvas);
    toCanvas = Affine2{};
    // The last entry of the chain is the canvas itself, which RootRect already covers, hence the +
    // 1. When the target is the canvas, the loop does not run and the identity stands.
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
        UiRect* r = (*it)->GetComponent<UiRect>();
        if (!r) continue;
        toCanvas = toCanvas * r->ToParent(own);
        own = r->LocalRect({own.width, own.height});
    }
    return true;
}

// ---- hit-testing -----------------------------------------------------------------------------

Component* UiSystem::WidgetOn(GameObject& go) {
    // The order decides which component wins on a shared object: a Button beside an Image reports
    // the Button. A button is returned even when not interactable, so it still covers what lies
    // beneath; a slider in that state is passed over.
    if (auto* b = go.GetComponent<Button>(); Usable(b)) return b;
    if (auto* s = go.GetComponent<Slider>(); Usable(s) && s->interactable) return s;
    if (auto* j = go.GetComponent<OnScreenJoystick>(); Usable(j)) return j;
    if (auto* i = go.GetComponent<Image>(); Usable(i) && i->raycastTarget) return i;
    return nullptr;
}

std::optional<Vec2> UiSystem::ScreenToCanvas(Canvas& canvas, Vec2 screen, float* distance) const {
    if (canvas.mode == CanvasMode::Screen) {
        // The reverse of CanvasToScreen: pixel (200, 980) gives (100, 50) at scale 2 and height
        // 1080.
        float s = canvas.ScaleFactor(ScreenSize());
        if (distance) *distance = 0;
        return Vec2{screen.x / s, (ScreenSize().y - screen.y) / s};
    }
    Camera* cam = MainCamera();
    if (!cam) return std::nullopt;
    Ray ray = cam->ScreenPointToRay(screen, ScreenSize());
    Transform& t = canvas.transform();
    Vec3 normal = t.forward();
    float denom = Dot(normal, ray.direction);
    // The ray runs along the panel's plane, and dividing by so small a number would give a
    // meaningless distance.
    if (std::fabs(denom) < 1e-6f) return std::nullopt;
    // Solves for where the ray meets the plane: an offset of 6 along the normal with denom 0.5
    // gives 12. Zero or less means the panel is not in front of the ray's start.
    float dist = Dot(normal, t.position() - ray.origin) / denom;
    if (dist <= 0) return std::nullopt;
    if (distance) *distance = dist;
    Vec3 local = t.InverseTransformPoint(ray.origin + ray.direction * dist);
    return Vec2{local.x, local.y};
}

UiHit UiSystem::HitInCanvas(Canvas& canvas, Vec2 p) {
    std::vector<UiElement> elements;
    Layout(canvas, elements);
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        // Elements that take no input or carry no widget do not end the search, so what lies under
        // them can still be hit.
        if (!it->takesInput) continue;
        Component* w = WidgetOn(*it->object);
        if (!w) continue;
        Affine2 inv;
        // A transform without an inverse, such as one scaled to zero, has no area to hit.
        if (!it->toCanvas.Inverse(inv)) continue;
        Vec2 local = inv.Apply(p);
        if (it->local.Contains(local)) return {w, it->rect, &canvas, local};
    }
    return {};
}

UiHit UiSystem::HitTest(Vec2 screen) {
    auto screens = ScreenCanvases();
    for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
        if (auto p = ScreenToCanvas(**it, screen))
            if (UiHit hit = HitInCanvas(**it, *p)) return hit;
    }
    struct Candidate {
        Canvas* canvas;
        Vec2 point;
        float distance;
    };
    std::vector<Candidate> worlds;
    for (Canvas* c : WorldCanvases()) {
        float d = 0;
        if (auto p = ScreenToCanvas(*c, screen, &d)) worlds.push_back({c, *p, d});
    }
    // The distances are all measured along the same camera ray, so they compare directly.
    std::stable_sort(worlds.begin(), worlds.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    for (auto& w : worlds)
        if (UiHit hit = HitInCanvas(*w.canvas, w.point)) return hit;
    return {};
}

bool UiSystem::ScreenToWidget(Component& widget, Vec2 screen, Vec2& local, Rect2& own) {
    Canvas* canvas = nullptr;
    Affine2 m;
    if (!PathToCanvas(widget.gameObject(), canvas, m, own)) return false;
    auto p = ScreenToCanvas(*canvas, screen);
    Affine2 inv;
    if (!p || !m.Inverse(inv)) return false;
    local = inv.Apply(*p);
    return true;
}

std::optional<Vec2> UiSystem::ScreenCenter(const UiRect& rect) {
    Canvas* canvas = nullptr;
    Affine2 m;
    Rect2 own;
    if (!PathToCanvas(rect.gameObject(), canvas, m, own)) return std::nullopt;
    Vec2 p = m.Apply(own.Center());
    if (canvas->mode == CanvasMode::Screen) return CanvasToScreen(*canvas, p);
    Camera* cam = MainCamera();
    if (!cam) return std::nullopt;
    return cam->WorldToScreenPoint(canvas->transform().TransformPoint({p.x, p.y, 0}), ScreenSize());
}

// ---- clicks ----------------------------------------------------------------------------------

bool UiSystem::ClickAt(Vec2 screen) {
    // Calls Click directly, so the click listener is not told. When something other than a button
    // is on top, a button below it is not tried.
    UiHit hit = HitTest(screen);
    auto* b = dynamic_cast<Button*>(hit.widget);
    return b && b->Click();
}

bool UiSystem::ClickButton(Button& button) {
    if (!button.IsInteractable()) return false;
    for (const Transform* t = &button.transform(); t; t = t->parent())
        if (auto* g = t->gameObject().GetComponent<OpacityGroup>(); g && g->IsEnabled() && !g->blocksInput)
            return false;
    if (!clickListener_) return button.Click();
    // A click handler may destroy the button; the Ref shows whether it is still there for the
    // second call.
    Ref<Button> held(&button);
    clickListener_(button, false);
    const bool clicked = button.Click();
    if (held) clickListener_(button, true);
    return clicked;
}

Button* UiSystem::FindButton(std::string_view name) const {
    for (Button* b : FindObjectsOfType<Button>(scene_))
        if (b->gameObject().name == name) return b;
    return nullptr;
}

bool UiSystem::ClickButtonNamed(std::string_view name) {
    Button* b = FindButton(name);
    return b && ClickButton(*b);
}

// ---- pointer and touches ---------------------------------------------------------------------

UiSystem::Press* UiSystem::FindPress(int pointer) {
    for (auto& p : presses_)
        if (p.pointer == pointer) return &p;
    return nullptr;
}

void UiSystem::PointerDown(int pointer, Vec2 screen) {
    // A pointer holds one press at most. A second down ends the old press as cancelled, which
    // releases a stick but clicks nothing.
    if (FindPress(pointer)) PointerUp(pointer, screen, true);
    UiHit hit = HitTest(screen);
    if (!hit) return;
    presses_.push_back({pointer, Ref<Component>(hit.widget)});
    if (auto* s = dynamic_cast<Slider*>(hit.widget)) {
        Vec2 local;
        Rect2 own;
        // The position along the width becomes the value: xMin 10, width 200 and local.x 60 give
        // 0.25.
        if (ScreenToWidget(*s, screen, local, own) && own.width > 0)
            s->SetNormalizedValue((local.x - own.xMin) / own.width);
    } else if (auto* j = dynamic_cast<OnScreenJoystick*>(hit.widget)) {
        Vec2 local;
        Rect2 own;
        // The drag radius comes from the shorter side: a 200 by 160 rectangle with handleRange 0.5
        // gives 40.
        if (ScreenToWidget(*j, screen, local, own))
            j->BeginDrag(local, own.Center(), 0.5f * std::min(own.width, own.height) * j->handleRange);
    }
}

// Does no hit-test, so the pressed widget keeps the pointer even outside its rectangle; a slider
// can then be handed values below 0 or above 1.
void UiSystem::PointerMove(int pointer, Vec2 screen) {
    Press* press = FindPress(pointer);
    if (!press) return;
    Component* w = press->widget.Get();
    if (!w || w->IsDestroying()) return;
    Vec2 local;
    Rect2 own;
    if (!ScreenToWidget(*w, screen, local, own)) return;
    if (auto* s = dynamic_cast<Slider*>(w)) {
        if (own.width > 0 && Usable(s)) s->SetNormalizedValue((local.x - own.xMin) / own.width);
    } else if (auto* j = dynamic_cast<OnScreenJoystick*>(w)) {
        j->Drag(local);
    }
}

void UiSystem::PointerUp(int pointer, Vec2 screen, bool cancelled) {
    Press* press = FindPress(pointer);
    if (!press) return;
    // The reference is copied because erasing the entry invalidates press. Erasing comes before
    // the click, so a handler that calls back into this system finds no stale press.
    Ref<Component> widget = press->widget;
    std::erase_if(presses_, [pointer](const Press& p) { return p.pointer == pointer; });
    Component* w = widget.Get();
    if (!w) return;
    if (auto* j = dynamic_cast<OnScreenJoystick*>(w)) {
        j->EndDrag();
    } else if (auto* b = dynamic_cast<Button*>(w); b && !cancelled) {
        // The release is hit-tested afresh: sliding off the button, or something now covering it,
        // drops the click.
        if (HitTest(screen).widget == b) b->Click();
    }
}

void UiSystem::FeedKeys() {
    Input& in = scene_.GetInput();
    auto held = [&](const char* a, const char* b) { return in.GetKey(a) || in.GetKey(b); };
    // Opposite keys cancel out, and a diagonal is passed on as (1, 1) without being normalised.
    Vec2 keys{static_cast<float>(held("d", "right")) - static_cast<float>(held("a", "left")),
              static_cast<float>(held("w", "up")) - static_cast<float>(held("s", "down"))};
    // Sticks with useKeys off are sent zero, which clears axes fed to them earlier.
    for (auto& r : joysticks_)
        if (OnScreenJoystick* j = r.Get()) j->SetKeyAxes(j->useKeys ? keys : Vec2{});
}

void UiSystem::Tick() {
    std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
    std::erase_if(cameras_, [](const Ref<Camera>& r) { return !r; });
    std::erase_if(joysticks_, [](const Ref<OnScreenJoystick>& r) { return !r; });

    Input& in = scene_.GetInput();
    Vec2 mouse = in.mousePosition();
    // Down, move, up in this order lets a press and release in one frame click. The move also runs
    // on release, so a slider or stick gets the final position before its press is dropped.
    if (in.GetMouseButtonDown()) PointerDown(kMouse, mouse);
    if (in.GetMouseButton() || in.GetMouseButtonUp()) PointerMove(kMouse, mouse);
    if (in.GetMouseButtonUp()) PointerUp(kMouse, mouse, false);

    for (const Touch& t : in.touches()) {
        switch (t.phase) {
            case TouchPhase::Began: PointerDown(t.fingerId, t.position); break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary: PointerMove(t.fingerId, t.position); break;
            case TouchPhase::Ended:
                PointerMove(t.fingerId, t.position);
                PointerUp(t.fingerId, t.position, false);
                break;
        }
    }
    // A finger that vanished without an end is let go without a click.
    std::vector<int> lost;
    // The ids are gathered first because PointerUp erases from presses_, which must not happen
    // during this loop.
    for (auto& p : presses_) {
        if (p.pointer == kMouse) continue;
        bool present = std::any_of(in.touches().begin(), in.touches().end(),
                                   [&](const Touch& t) { return t.fingerId == p.pointer; });
        if (!present) lost.push_back(p.pointer);
    }
    for (int id : lost) PointerUp(id, {}, true);
    // Likewise a mouse press whose button is no longer held (the driver skipped the release).
    if (FindPress(kMouse) && !in.GetMouseButton()) PointerUp(kMouse, mouse, true);

    FeedKeys();
}

}  // namespace isles
