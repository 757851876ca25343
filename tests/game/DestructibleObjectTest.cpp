/*
 * Follows a resource node through its life: hits lower its health and change its look, each hit
 * throws out tokens, and at zero it leaves the target layer until it regrows. The tokens pop out,
 * fly to the player and pay into the inventory when they arrive. Time passes only through Tick and
 * Run, so the delays are checked by stepping just short of a moment and then past it. Nodes start
 * with 30 health in these tests.
 */
#include <gtest/gtest.h>

#include "DeveloperKeys.h"
#include "GatheringWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/util/Log.h"

using namespace isles;
using namespace gathering_test;

namespace {

// Returns the index of the one active look, -1 when none is active and -2 when several are, so a
// look left on by mistake cannot pass for a right answer.
int ShownState(const DestructibleObject& node) {
    int shown = -1;
    for (size_t i = 0; i < node.objectStates.size(); ++i) {
        if (!node.objectStates[i]->activeSelf()) continue;
        if (shown >= 0) return -2;  // more than one look shown
        shown = static_cast<int>(i);
    }
    return shown;
}

}  // namespace

TEST(DestructibleObject, ShowsTheLookForItsHealthAndTheLastOnlyAtZero) {
    struct Case {
        float damage;
        float health;
        int state;
    };
    // Four looks, 30 health: entry 2 from two thirds up, 1 from one third, 0 below, 3 at zero.
    const Case cases[] = {{0, 30, 2}, {10, 20, 2}, {10.5f, 19.5f, 1}, {19, 11, 1},
                          {21, 9, 0}, {29.5f, 0.5f, 0}, {30, 0, 3}, {45, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        GatheringWorld w;
        DestructibleObject& node = w.Node(DestructibleType::Rock, {5, 0, 0});
        w.scene.Tick(0.1f);
        EXPECT_EQ(ShownState(node), 2);  // a full node never shows the destroyed look
        node.TakeDamage(c.damage);
        EXPECT_FLOAT_EQ(node.currentHealth(), c.health);
        EXPECT_EQ(ShownState(node), c.state);
    }
}

TEST(DestructibleObject, KillingHitPaysAndLeavesTheTargetLayerThenHitsAreIgnored) {
    GatheringWorld w;
    DestructibleObject& node = w.Node(DestructibleType::Tree, {5, 0, 0});
    w.scene.Tick(0.1f);
    EXPECT_EQ(node.gameObject().layer, kDestructible);
    EXPECT_EQ(node.requiredTag(), "Axe");

    auto* obstacle = node.GetComponent<NavMeshObstacle>();
    EXPECT_TRUE(obstacle->enabled());
    node.TakeDamage(12);
    EXPECT_TRUE(obstacle->enabled());
    // 12 + 18 = 30 brings the node to exactly zero. The obstacle is off as soon as the call
    // returns, while the layer is looked at only after the next tick.
    node.TakeDamage(18);
    EXPECT_EQ(node.currentHealth(), 0);
    EXPECT_FALSE(obstacle->enabled());
    EXPECT_EQ(node.activeResources().size(), 10u);  // five per hit, the killing hit included
    w.scene.Tick(0.1f);
    EXPECT_EQ(node.gameObject().layer, 0);

    // A node at zero takes no further hit: health does not go below 0 and no new tokens are added
    // to the ten.
    node.TakeDamage(5);
    EXPECT_EQ(node.currentHealth(), 0);
    EXPECT_EQ(node.activeResources().size(), 10u);
}

TEST(DestructibleObject, RegrowsRegenerationDelayAfterTheLastHitWithTheBounce) {
    GatheringWorld w;
    DestructibleObject& node = w.Node(DestructibleType::Rock, {5, 0, 0});
    auto* animator = node.GetComponent<Animator>();
    w.scene.Tick(0.1f);
    node.TakeDamage(30);
    EXPECT_EQ(animator->CurrentStateName(), "SizeUp");
    w.Run(3);
    node.TakeDamage(5);  // ignored at zero, so the wait still counts from the first hit
    // 3 + 1.9 = 4.9 s after the killing hit the node is still down, and the next 0.1 s completes
    // the 5 s delay. Had the ignored hit restarted the wait, it would end only at 8 s.
    w.Run(1.9f);
    EXPECT_EQ(node.currentHealth(), 0);
    w.Run(0.1f);
    EXPECT_EQ(node.currentHealth(), 30);
    EXPECT_EQ(ShownState(node), 2);
    EXPECT_TRUE(node.GetComponent<NavMeshObstacle>()->enabled());
    EXPECT_EQ(animator->CurrentStateName(), "SizeUp");
    // The regrown node is checked for its target layer after one more tick, as with the change at
    // its death.
    w.scene.Tick(0.1f);
    EXPECT_EQ(node.gameObject().layer, kDestructible);

    // A second hit restarts the wait.
    node.TakeDamage(5);
    w.Run(3);
    node.TakeDamage(5);
    // Now 7.9 s after the first of the two hits but 4.9 s after the second, so health is still 30
    // - 5 - 5 = 20. When the wait ends, all of it returns at once.
    w.Run(4.9f);
    EXPECT_EQ(node.currentHealth(), 20);
    w.Run(0.1f);
    EXPECT_EQ(node.currentHealth(), 30);
}

TEST(DestructibleObject, TokensPopOutThenFlyToThePlayerAndPayOnceOnArrival) {
    GatheringWorld w({6, 0, 0});
    DestructibleObject& node = w.Node(DestructibleType::Tree, {0, 0, 0});
    node.numberOfIcons = 3;
    w.scene.Tick(0.1f);
    node.TakeDamage(1);
    ASSERT_EQ(node.activeResources().size(), 3u);
    for (auto& token : node.activeResources()) EXPECT_EQ(token->transform().position().y, 1);

    w.Run(0.3f);  // the pop-out's end: risen by 2, spread by at most popOutDistance
    for (auto& token : node.activeResources()) {
        Vec3 p = token->transform().position();
        EXPECT_FLOAT_EQ(p.y, 3);
        EXPECT_LE(Vec3(p.x, 0, p.z).Length(), 1.0001f);
    }
    // The node's own list empties as tokens arrive, so copies of the references are kept. A Ref to
    // a destroyed object tests false, which shows below that the tokens are gone and not merely
    // dropped from the list.
    std::vector<Ref<GameObject>> tokens = node.activeResources();
    w.Run(0.2f);
    EXPECT_LT(tokens[0]->transform().position().y, 3);  // flying now
    EXPECT_GE(node.followSpeed, 8);
    EXPECT_LE(node.followSpeed, 11);

    w.Run(2);
    EXPECT_TRUE(node.activeResources().empty());
    for (auto& token : tokens) EXPECT_FALSE(token);
    EXPECT_EQ(w.inventory->GetResourceAmount(ResourceType::Wood), 3);
    // Three tokens paid 3 wood; the extra second shows that none of them pays again.
    w.Run(1);
    EXPECT_EQ(w.inventory->GetResourceAmount(ResourceType::Wood), 3);
}

// Flights move by game time: a frozen game holds every token where it is, and nothing is paid.
TEST(DestructibleObject, FlyingTokensStandStillWhileTheGameIsFrozen) {
    GatheringWorld w({6, 0, 0});
    DestructibleObject& node = w.Node(DestructibleType::Tree, {0, 0, 0});
    node.numberOfIcons = 2;
    w.scene.Tick(0.1f);
    node.TakeDamage(1);
    w.Run(0.5f);  // popped out and flying
    std::vector<Ref<GameObject>> tokens = node.activeResources();
    ASSERT_EQ(tokens.size(), 2u);
    std::vector<Vec3> before;
    for (auto& token : tokens) before.push_back(token->transform().position());
    w.scene.GetTime().timeScale = 0;
    w.Run(2);
    for (size_t i = 0; i < tokens.size(); ++i) {
        // A token that had arrived in spite of the freeze would be gone, so this stops the test
        // before the position is read through a dead reference.
        ASSERT_TRUE(tokens[i]);
        EXPECT_EQ(tokens[i]->transform().position(), before[i]) << i;
    }
    EXPECT_EQ(w.inventory->GetResourceAmount(ResourceType::Wood), 0);
    // With time running again the same flights go on and both tokens pay, so the freeze only
    // delays them.
    w.scene.GetTime().timeScale = 1;
    w.Run(2);
    EXPECT_EQ(w.inventory->GetResourceAmount(ResourceType::Wood), 2);
}

TEST(DestructibleObject, TokenThrownOutNextToThePlayerPaysOnItsFirstFrame) {
    GatheringWorld w({0.05f, 0, 0});
    DestructibleObject& node = w.Node(DestructibleType::Rock, {0, 0, 0});
    node.numberOfIcons = 1;
    w.scene.Tick(0.1f);
    node.TakeDamage(1);
    // The reference is taken before the tick because the node's list is empty afterwards.
    Ref<GameObject> token = node.activeResources().at(0);
    w.scene.Tick(0.1f);
    EXPECT_FALSE(token);
    EXPECT_TRUE(node.activeResources().empty());
    EXPECT_EQ(w.inventory->GetResourceAmount(ResourceType::Stone), 1);
    w.Run(1);
    EXPECT_EQ(w.inventory->GetResourceAmount(ResourceType::Stone), 1);
}

TEST(DestructibleObject, TokenWhosePlayerIsGoneIsDropped) {
    GatheringWorld w({6, 0, 0});
    DestructibleObject& node = w.Node(DestructibleType::Rock, {0, 0, 0});
    w.scene.Tick(0.1f);
    node.TakeDamage(1);
    w.scene.Destroy(*w.player);
    // Shorter than the 0.3 s pop-out, so the tokens are dropped before their flight to the player
    // would begin.
    w.Run(0.2f);
    EXPECT_TRUE(node.activeResources().empty());
    EXPECT_EQ(w.inventory->GetResourceAmount(ResourceType::Stone), 0);
}

TEST(DestructibleObject, TheTokenKeyThrowsOutEveryNodesTokensWithoutDamage) {
    // The player stands 20 away, so no token arrives and lowers the counts while they are checked.
    GatheringWorld w({20, 0, 0});
    w.scene.GetInput().SetDeveloperKeys(true);
    DestructibleObject& rock = w.Node(DestructibleType::Rock, {0, 0, 0});
    DestructibleObject& tree = w.Node(DestructibleType::Tree, {0, 0, 5});
    rock.numberOfIcons = 2;
    tree.numberOfIcons = 3;
    w.scene.Tick(0.1f);
    w.scene.GetInput().PressKey(DeveloperKeys::kThrowTokens);
    w.scene.Tick(0.1f);
    w.scene.GetInput().ReleaseKey(DeveloperKeys::kThrowTokens);
    EXPECT_EQ(rock.activeResources().size(), 2u);
    EXPECT_EQ(tree.activeResources().size(), 3u);
    EXPECT_EQ(rock.currentHealth(), 30);
    w.scene.Tick(0.1f);  // held keys throw nothing more
    EXPECT_EQ(rock.activeResources().size(), 2u);
}

TEST(DestructibleObject, ContactHitsComeFromTheRequiredTagWithoutLevelCheck) {
    struct Case {
        DestructibleType type;
        const char* tag;
        float health;
    };
    const Case cases[] = {{DestructibleType::Rock, "Axe", 30},
                          {DestructibleType::Tree, "Axe", 20},
                          {DestructibleType::Rock, "Pickaxe", 20},
                          {DestructibleType::Tree, "Pickaxe", 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        GatheringWorld w;
        DestructibleObject& node = w.Node(c.type, {0, 0, 5});
        node.requiredLevel = 9;  // contact ignores it
        node.GetComponent<BoxCollider>()->SetTrigger(true);
        GameObject& tool = w.scene.CreateObject("Tool");
        tool.tag = c.tag;
        tool.transform().SetPosition({0, 0, 0});
        tool.AddComponent<SphereCollider>().SetRadius(0.2f);
        tool.AddComponent<Rigidbody>().SetKinematic(true);
        // The tool first spends a moment 5 units away, so the later move brings it into the node's
        // trigger from outside. A fitting tag then takes the health from 30 to 20, and a wrong one
        // leaves it at 30.
        w.Run(0.1f);
        tool.transform().SetPosition({0, 0, 5});
        w.Run(0.2f);
        EXPECT_EQ(node.currentHealth(), c.health);
    }
}

TEST(DestructibleObject, FlyingTokensSpinTenDegreesPerSecondForEachUnitOfTheirRolledRates) {
    GatheringWorld w({6, 0, 0});
    DestructibleObject& node = w.Node(DestructibleType::Rock, {0, 0, 0});
    node.numberOfIcons = 1;
    w.scene.Tick(0.1f);
    node.TakeDamage(1);
    Ref<GameObject> token = node.activeResources().at(0);
    const Vec3 rates = node.randomRotationSpeed();
    for (float r : {rates.x, rates.y, rates.z}) {
        EXPECT_GE(r, 50);
        EXPECT_LE(r, 150);
    }
    EXPECT_EQ(token->transform().rotation(), Quat{}) << "thrown out unrotated";
    // A rate of 100 gives 100 × 0.05 × 10 = 50 degrees, which is why the expected rotation uses
    // half the rate. This frame still lies in the pop-out, so the spin starts before the flight.
    // Whole rotations are compared, since different Euler angles can describe the same one.
    w.scene.Tick(0.05f);  // rates × 0.05 s × 10 degrees about each axis
    EXPECT_LT(Quat::Angle(token->transform().rotation(), Quat::Euler(rates * 0.5f)), 0.01f);
}
