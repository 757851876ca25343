#include <gtest/gtest.h>

#include "ScriptedRun.h"

#include <string>
#include <vector>

#include "DestructibleObject.h"
#include "DeveloperKeys.h"
#include "DiamondManager.h"
#include "MoneyScript.h"
#include "Player.h"
#include "ResourcePriceManager.h"
#include "RingQTE.h"
#include "platform/core/SceneContext.h"
#include "Lookup.h"

using namespace isles;

namespace {

// What the developer keys could change in the game scene, read in one go so a run can compare
// before and after.
struct Granted {
    int resources = 0;
    float money = 0, diamonds = 0;
    bool ring = false;
    size_t tokens = 0, pricerKinds = 0;

    static Granted Of(ScriptedRun& run) {
        Granted g;
        for (int i = 0; i < EnumCount<ResourceType>(); ++i) g.resources += run.Held(static_cast<ResourceType>(i));
        g.money = lookup::TheOne<MoneyScript>(run.scene).money;
        g.diamonds = lookup::TheOne<DiamondManager>(run.scene).Diamonds();
        g.ring = lookup::TheOne<RingQTE>(run.scene).qteActive();
        for (DestructibleObject* node : FindObjectsOfType<DestructibleObject>(run.scene))
            g.tokens += node->activeResources().size();
        g.pricerKinds = lookup::TheOne<ResourcePriceManager>(run.scene).availableResources.size();
        return g;
    }
    bool operator==(const Granted&) const = default;
};

void Press(ScriptedRun& run, const std::string& key) {
    run.scene.GetInput().PressKey(key);
    run.Step();
    run.scene.GetInput().ReleaseKey(key);
    run.Step();
}

// Walking left with A, and every key that once was a developer key, grant nothing whether the
// developer keys are on or off; the developer keys themselves answer only when they are on.
TEST(DeveloperKeys, WalkingKeysNeverGrantAndDeveloperKeysAnswerOnlyWhenOn) {
    const std::vector<std::string> playerKeys = {"a", "m", "x", "y", "w", "s", "d"};
    const std::vector<std::string> devKeys = {DeveloperKeys::kGrant, DeveloperKeys::kThrowTokens,
                                              DeveloperKeys::kReleaseIronGold, DeveloperKeys::kReleaseIceCopper};
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "developer keys on" : "developer keys off");
        ScriptedRun run("Game.json", "");
        run.scene.GetInput().SetDeveloperKeys(on);
        run.RunUntil(0.5);
        const Granted start = Granted::Of(run);
        Transform& player = lookup::TheOne<Player>(run.scene).transform();
        const float x = player.position().x;
        run.scene.GetInput().PressKey("a");  // held: the stick reads it and the player walks left
        for (int f = 0; f < 20; ++f) run.Step();
        run.scene.GetInput().ReleaseKey("a");
        EXPECT_LT(player.position().x, x - 0.5f) << "A walks left";
        for (const std::string& key : playerKeys) Press(run, key);
        EXPECT_EQ(Granted::Of(run), start);

        for (const std::string& key : devKeys) Press(run, key);
        const Granted after = Granted::Of(run);
        if (!on) {
            EXPECT_EQ(after, start);
            continue;
        }
        EXPECT_GT(after.resources, start.resources);
        EXPECT_GE(after.money, start.money + 200);
        EXPECT_GE(after.diamonds, start.diamonds + 200);
        EXPECT_TRUE(after.ring);
        EXPECT_GT(after.tokens, start.tokens);
        EXPECT_GT(after.pricerKinds, start.pricerKinds);
    }
}

}  // namespace
