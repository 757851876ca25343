#include <gtest/gtest.h>

#include "ScriptedRun.h"

#include <string>

#include "Awakening.h"
#include "DestructibleObject.h"
#include "FloatingText.h"
#include "Player.h"
#include "ResourceGathering.h"
#include "ResourceSystem.h"
#include "platform/animation/Animator.h"
#include "platform/scene/InputScript.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/TextLabel.h"
#include "platform/util/Log.h"
#include "Lookup.h"

using namespace isles;

namespace {

// The shipped gathering scene and its script, played the way the headless run plays them: seed 1,
// 60 frames a second, the script applied at the start of each frame. The player walks to a tree,
// then to a stone rock, then to a copper rock its pickaxe is too weak for, presses the bar event's
// button while the marker crosses the zone, and goes back to the stone rock awakened.
struct GatheringRun : ScriptedRun {
    GatheringRun() : ScriptedRun("Gathering.json", "Gathering.input.json") {}
    ResourceGathering& finder() { return lookup::TheOne<ResourceGathering>(scene); }
    Player& player() { return lookup::TheOne<Player>(scene); }
    std::string Shown() {
        std::string s;
        for (const char* tool : {"Axe", "Pickaxe", "Sword"}) {
            GameObject* go = scene.FindByName(tool);
            if (go && go->activeInHierarchy()) s += (s.empty() ? "" : "+") + std::string(tool);
        }
        return s.empty() ? "none" : s;
    }
};

}  // namespace

TEST(GatheringRun, TokensReachTheInventoryThroughTheWholeRoadOfOneHit) {
    GatheringRun run;
    LogCapture log;

    run.RunUntil(2);  // at the tree: the axe in hand, swinging
    EXPECT_EQ(run.finder().closestTarget(), run.scene.FindByName("Tree1"));
    EXPECT_EQ(run.Shown(), "Axe");
    EXPECT_EQ(run.player().GetComponent<Animator>()->CurrentStateName(), "Swing");
    EXPECT_EQ(run.Held(ResourceType::Wood), 0);

    run.RunUntil(3.5);  // the first hit's tokens have flown in
    EXPECT_LT(run.On<DestructibleObject>("Tree1").currentHealth(), 30);
    EXPECT_GT(run.Held(ResourceType::Wood), 0);

    run.RunUntil(14);  // the tree is a stump now and out of the search
    DestructibleObject& tree = run.On<DestructibleObject>("Tree1");
    EXPECT_EQ(tree.currentHealth(), 0);
    EXPECT_TRUE(tree.objectStates[2]->activeSelf());
    EXPECT_EQ(tree.gameObject().layer, 0);
    EXPECT_TRUE(tree.activeResources().empty());
    EXPECT_EQ(run.Held(ResourceType::Wood), 55);
    EXPECT_FALSE(run.finder().gathering());

    run.RunUntil(26);  // the stone rock is broken too; the tree has grown back meanwhile
    EXPECT_EQ(run.On<DestructibleObject>("Rock1").currentHealth(), 0);
    EXPECT_EQ(run.Held(ResourceType::Stone), 62);
    EXPECT_EQ(tree.currentHealth(), 30);

    run.RunUntil(28.5);  // the copper rock needs pickaxe level 2
    EXPECT_EQ(run.Shown(), "Pickaxe");
    EXPECT_EQ(run.On<DestructibleObject>("CopperRock").currentHealth(), 40);
    bool labelShown = false;
    for (FloatingText* label : FindObjectsOfType<FloatingText>(run.scene)) {
        labelShown |= label->floatingText->text == "Level 2 Pickaxe Needed";
        EXPECT_FLOAT_EQ(label->transform().position().y, run.player().transform().position().y + 3.5f);
    }
    EXPECT_TRUE(labelShown);

    run.RunUntil(29);  // a swing's TryTriggerQTE opened the bar event: the game stands still
    EXPECT_TRUE(run.player().isQTEActive());
    EXPECT_EQ(run.scene.GetTime().timeScale, 0);

    run.RunUntil(60);
    EXPECT_EQ(log.Count("Success!"), 1);
    EXPECT_TRUE(lookup::TheOne<Awakening>(run.scene).awakened());
    EXPECT_EQ(run.Held(ResourceType::Wood), 55);
    EXPECT_EQ(run.Held(ResourceType::Stone), 234);  // doubled grants since the press
    EXPECT_EQ(run.Held(ResourceType::CopperOre), 0);
    EXPECT_EQ(log.Count("walking to the tree"), 1);
}
