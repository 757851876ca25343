#include <gtest/gtest.h>

#include "ScriptedRun.h"

#include <cmath>

#include "Player.h"
#include "platform/core/SceneContext.h"

using namespace isles;

namespace {

// In the game scene the target finder picks a tree within 2.5 m inside a 90° cone: the axe must
// then reach it, wherever in that range and cone it stands. The player stands still beside the
// tree at (-5, 0, 8) (no other node within reach), turned by `offAxis` degrees away from it.
TEST(GatheringReach, ATreeAnywhereTheFinderPicksYieldsWood) {
    struct Case {
        float distance, offAxis;
    };
    const Case cases[] = {{1.2f, 0}, {2.0f, 0}, {2.3f, 0}, {2.0f, 35}, {1.5f, -40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " m, " << c.offAxis << " degrees off");
        ScriptedRun run("Game.json", "");
        Player* player = FindObjectOfType<Player>(run.scene);
        player->qteProbability = 0;
        const Vec3 tree{-5, 0, 8};
        const Vec3 at = tree + Vec3{0, 0, -c.distance};  // south of the tree, facing north
        player->transform().SetPosition(at);
        player->transform().SetRotation(Quat::Euler({0, c.offAxis, 0}));
        run.RunUntil(5);
        EXPECT_GT(run.Held(ResourceType::Wood), 0);
    }
}

}  // namespace
