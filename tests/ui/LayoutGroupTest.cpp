/*
 * Lays out three rows of different heights and checks their exact positions after the first tick,
 * after a reorder that also hides a row, and after a switch to horizontal.
 */
#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/UiRect.h"

using namespace isles;

TEST(LayoutGroup, StacksShownChildrenInSiblingOrderAndFollowsReordering) {
    Scene scene(1);
    GameObject& list = scene.CreateObject("List");
    list.AddComponent<UiRect>();
    auto& layout = list.AddComponent<LayoutGroup>();
    layout.spacing = 5;
    layout.padding = {10, 20};
    std::vector<UiRect*> rows;
    for (float h : {30.0f, 40.0f, 50.0f}) {
        GameObject& row = scene.CreateObject("Row", &list.transform());
        auto& r = row.AddComponent<UiRect>();
        r.size = {100, h};
        rows.push_back(&r);
    }
    scene.Tick(0.1f);
    // Each offset adds the height above and one gap: -20, then -20 - 30 - 5 = -55, then -55 - 40 -
    // 5 = -100.
    EXPECT_EQ(rows[0]->anchoredPosition, Vec2(10, -20));
    EXPECT_EQ(rows[1]->anchoredPosition, Vec2(10, -55));
    EXPECT_EQ(rows[2]->anchoredPosition, Vec2(10, -100));
    EXPECT_EQ(rows[2]->pivot, Vec2(0, 1));

    rows[2]->transform().SetSiblingIndex(0);        // moved to the top
    rows[1]->gameObject().SetActive(false);          // hidden rows take no room
    scene.Tick(0.1f);
    EXPECT_EQ(rows[2]->anchoredPosition, Vec2(10, -20));
    EXPECT_EQ(rows[0]->anchoredPosition, Vec2(10, -75));

    layout.vertical = false;
    // Called directly, so no tick is needed: row 0 follows the 100-wide row 2 at x = 10 + 100 + 5
    // = 115.
    layout.Arrange();
    EXPECT_EQ(rows[0]->anchoredPosition, Vec2(115, -20));
}
