/*
 * Checks the layout of the game scene's HUD at three screen sizes: its elements lie on the screen,
 * apart from each other, and inside their parents. A test builds a run at one size, optionally
 * opens a menu or switches on the bar event, then measures, which turns the laid-out elements into
 * bounding boxes in canvas units. The lookups and checks read only those stored boxes, so
 * measuring has to come after the last simulated frame and before the first check. A separate test
 * asks the icon registry for a sprite for each enemy kind.
 */
#include <gtest/gtest.h>

#include "ScriptedRun.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "DependencyClasses.h"
#include "ResourceUIManager.h"
#include "platform/core/SceneContext.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "Lookup.h"

using namespace isles;

namespace {

// Starts inverted, with its minimum above its maximum, so the first Add takes over the added box's
// edges whole. A box that nothing was added to overlaps nothing.
struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    void Add(const Box& o) {
        x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0), x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
    }
    // Half a unit of overlap is tolerated, so shared edges and rounding don't count. Spans 0..100
    // and 99.6..200 are apart because 99.6 is not below 99.5, while 99..200 would overlap if the
    // other axis does too.
    bool Overlaps(const Box& o) const { return x0 < o.x1 - 0.5f && o.x0 < x1 - 0.5f && y0 < o.y1 - 0.5f && o.y0 < y1 - 0.5f; }
    // The same half unit is allowed outwards: against a parent ending at 100, a child ending at
    // 100.4 passes and one ending at 100.6 fails.
    bool Inside(const Box& o) const { return x0 >= o.x0 - 0.5f && y0 >= o.y0 - 0.5f && x1 <= o.x1 + 0.5f && y1 <= o.y1 + 0.5f; }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "[" << b.x0 << ", " << b.y0 << " .. " << b.x1 << ", " << b.y1 << "]";
}

// The game's HUD laid out on a screen of one size, in canvas units: each shown element's own
// rectangle, and each object's rectangle with everything shown beneath it.
struct HudAt : ScriptedRun {
    Canvas* canvas = nullptr;
    Box screen;
    // Only objects with a laid-out element get an entry in `own`; a bare grouping object appears
    // in `whole` alone, through what is shown beneath it.
    std::map<const GameObject*, Box> own, whole;

    HudAt(float w, float h) : ScriptedRun("Game.json", "") {
        // Set before the first frame runs, so the half second that follows is already played at
        // this size.
        scene.GetInput().SetScreenSize(w, h);
        RunUntil(0.5);
        for (GameObject* go : scene.RootObjects())
            if (go->name == "HUD") canvas = go->GetComponent<Canvas>();
    }
    void Open(const char* button) {
        // A fatal assertion leaves only this method; the calling test goes on and measures the HUD
        // as it stands.
        ASSERT_TRUE(scene.Service<UiSystem>()->ClickButtonNamed(button)) << button;
        RunUntil(Now() + 0.6);
    }
    void Measure() {
        own.clear();
        whole.clear();
        std::vector<UiElement> elements;
        scene.Service<UiSystem>()->Layout(*canvas, elements);
        for (const UiElement& e : elements) {
            Box b;
            // All four corners are needed once the transform rotates. A square from (-1, -1) to
            // (1, 1) turned by 45 degrees puts these first two corners at the same x, giving a box
            // of no width; the other two supply the 1.41 to each side.
            for (Vec2 corner : {Vec2{e.local.xMin, e.local.yMin}, Vec2{e.local.xMax(), e.local.yMax()},
                                Vec2{e.local.xMin, e.local.yMax()}, Vec2{e.local.xMax(), e.local.yMin}}) {
                Vec2 p = e.toCanvas.Apply(corner);
                b.Add({p.x, p.y, p.x, p.y});
            }
            // The canvas's own rectangle is the screen to check against, and stays out of both
            // maps.
            if (e.object == &canvas->gameObject()) {
                screen = b;
                continue;
            }
            own[e.object] = b;
            // Adds the box to the object itself and to each ancestor below the canvas, so a
            // parent's `whole` grows with whatever its descendants show.
            for (Transform* t = &e.object->transform(); t && &t->gameObject() != &canvas->gameObject(); t = t->parent())
                whole[&t->gameObject()].Add(b);
        }
    }
    const GameObject* Named(const char* name) {
        for (auto& [go, _] : own)
            if (go->name == name) return go;
        // A missing name fails the test without ending it; callers that go on with the null must
        // cope with it.
        ADD_FAILURE() << "nothing shown named " << name;
        return nullptr;
    }
    // No two of `names` (each with everything beneath it) overlap, and each lies on the screen.
    void ApartAndOnScreen(const std::vector<const char*>& names) {
        for (size_t i = 0; i < names.size(); ++i) {
            const GameObject* a = Named(names[i]);
            if (!a) continue;
            EXPECT_TRUE(whole[a].Inside(screen)) << names[i] << " " << whole[a] << " off the screen " << screen;
            // Starting at i + 1 compares each pair once and never an element with itself.
            for (size_t j = i + 1; j < names.size(); ++j)
                if (const GameObject* b = Named(names[j])) {
                    EXPECT_FALSE(whole[a].Overlaps(whole[b])) << names[i] << " " << whole[a] << " and " << names[j] << " "
                                                             << whole[b];
                }
        }
    }
    // The children of `parent` stay inside it and apart from each other (hidden ones aside).
    void ChildrenApartInside(const GameObject& parent, const std::vector<std::string>& skip = {}) {
        std::vector<const GameObject*> kids;
        // A child with no entry in `whole` had nothing laid out at or beneath it, which is how
        // hidden ones drop out.
        for (Transform* t : parent.transform().children())
            if (whole.count(&t->gameObject()) &&
                std::find(skip.begin(), skip.end(), t->gameObject().name) == skip.end())
                kids.push_back(&t->gameObject());
        for (size_t i = 0; i < kids.size(); ++i) {
            // Compared with the parent's `own` box: its `whole` already includes the children, so
            // that check could never fail.
            EXPECT_TRUE(whole[kids[i]].Inside(own[&parent]))
                << kids[i]->name << " " << whole[kids[i]] << " sticks out of " << parent.name << " " << own[&parent];
            for (size_t j = i + 1; j < kids.size(); ++j)
                EXPECT_FALSE(whole[kids[i]].Overlaps(whole[kids[j]]))
                    << parent.name << ": " << kids[i]->name << " " << whole[kids[i]] << " and " << kids[j]->name << " "
                    << whole[kids[j]];
        }
    }
};

struct ScreenSize {
    float w, h;
};
// GoogleTest finds this through the argument's namespace and prints a failing parameter as, say,
// 540x960 rather than as raw bytes.
void PrintTo(const ScreenSize& s, std::ostream* os) { *os << s.w << "x" << s.h; }

class HudLayout : public testing::TestWithParam<ScreenSize> {};

const std::vector<const char*> kHud = {"Inventory", "MainQuestPanel", "DiamondIcon", "DiamondText", "Money",
                                       "Joystick", "Button_Info", "Button_Quests", "Button_Home"};
const std::vector<const char*> kButtons = {"Button_Info", "Button_Quests", "Button_Home"};

TEST_P(HudLayout, NothingOverlapsOrSticksOutInThePlayScreenTheMenusAndTheBarEvent) {
    HudAt hud(GetParam().w, GetParam().h);
    ASSERT_TRUE(hud.canvas);
    hud.Measure();
    hud.ApartAndOnScreen(kHud);
    hud.ChildrenApartInside(*hud.Named("MainQuestPanel"), {"Pile"});

    for (const char* menuButton : {"Button_Quests", "Button_Info"}) {
        SCOPED_TRACE(menuButton);
        // A fresh run for each menu, so the one opened before cannot affect this measurement.
        HudAt open(GetParam().w, GetParam().h);
        open.Open(menuButton);
        open.Measure();
        const GameObject* menu = open.Named(std::string(menuButton) == "Button_Quests" ? "QuestMenu" : "InfoMenu");
        ASSERT_TRUE(menu);
        EXPECT_TRUE(open.whole[menu].Inside(open.screen)) << open.whole[menu];
        open.ChildrenApartInside(*menu);
        for (const char* b : kButtons)
            EXPECT_FALSE(open.whole[menu].Overlaps(open.whole[open.Named(b)])) << "the open menu covers " << b;
        if (std::string(menuButton) == "Button_Quests") {
            const GameObject* list = open.Named("QuestList");
            ASSERT_TRUE(list);
            // An empty list would pass the checks below without testing a single panel.
            ASSERT_GT(list->transform().childCount(), 0);
            open.ChildrenApartInside(*list);
            for (Transform* panel : list->transform().children()) open.ChildrenApartInside(panel->gameObject(), {"Pile"});
        }
    }

    // The bar event: on the screen, clear of the HUD, its parts inside it.
    HudAt bar(GetParam().w, GetParam().h);
    GameObject* barQte = bar.scene.FindByName("BarQTE");
    ASSERT_TRUE(barQte);
    // Switched on directly instead of through gameplay, so its button has to be activated
    // separately.
    barQte->SetActive(true);
    lookup::NamedObject(bar.scene, "QTEButton").SetActive(true);
    bar.RunUntil(bar.Now() + 0.1);
    bar.Measure();
    std::vector<const char*> withBar = kHud;
    // The bar's `whole` box takes in its button too, so a button reaching past the panel must also
    // stay on the screen and clear of the HUD.
    withBar.push_back("BarQTE");
    bar.ApartAndOnScreen(withBar);
    bar.ChildrenApartInside(*barQte, {"QTEButton", "Zone", "Marker"});  // the button covers the panel on purpose
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudLayout,
                         testing::Values(ScreenSize{540, 960}, ScreenSize{1080, 1920}, ScreenSize{960, 540}),
                         [](const testing::TestParamInfo<ScreenSize>& info) {
                             // Converted to int first because to_string on a float gives
                             // 540.000000, and a test name may not contain a dot.
                             return std::to_string(static_cast<int>(info.param.w)) + "x" +
                                    std::to_string(static_cast<int>(info.param.h));
                         });

// Every kind the main quests can ask for has an icon in the game's registry.
TEST(HudIcons, EveryEnemyKindHasAnIcon) {
    ScriptedRun run("Game.json", "");
    run.RunUntil(0.1);
    ResourceUIManager* icons = FindObjectOfType<ResourceUIManager>(run.scene);
    ASSERT_TRUE(icons);
    for (int i = 0; i < EnumCount<EnemyType>(); ++i)
        EXPECT_FALSE(icons->GetEnemySprite(static_cast<EnemyType>(i)).empty()) << EnumName(static_cast<EnemyType>(i));
}

}  // namespace
