/*
 * Enemies from AddEnemy are tested for what they do at each distance from the player, for their
 * health and its bar, and for what their death leaves behind. A test places the player, adds the
 * enemy, lets frames pass with rig.Run and then reads the enemy, its agent and the "Enemy"
 * animator value: 0 stands, 1 walks, 2 fights and 3 throws. Tests that need walking build the
 * navmesh after the ground and the enemy are in place. Frame lengths are chosen to land just
 * before or just after a timer, so changing one can move a check to the wrong side.
 */
#include <gtest/gtest.h>

#include "EnemyRig.h"
#include "ProjectileManager.h"
#include "RockBreak.h"
#include "platform/routines/RoutineRunner.h"

using namespace isles;
using namespace combat_test;

namespace {

float State(Enemy& e) { return e.GetComponent<Animator>()->GetFloat("Enemy"); }
NavMeshAgent& Agent(Enemy& e) { return *e.GetComponent<NavMeshAgent>(); }
// Leaves out the height, so settling onto the ground does not count as walking.
float Flat(Vec3 a, Vec3 b) { return Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

// One distance from an enemy at the origin and what it should be doing there. The flags are
// checked separately because the enemy keeps them separately.
struct BandCase {
    float distance;
    bool throws, fights, walks, rockHidden;
    float state;  // -1: not sampled here (walking needs a navmesh)
};

// No navmesh: the agent stays put, so distances are exact.
TEST(EnemyBehaviour, FistsAndRangedThrowsFarClosesInAndFightsUpClose) {
    // With a detection range of 10 and a stopping distance of 2, the enemy stands beyond 10,
    // throws between 5 and 10, walks from 5 down towards 2 and fights inside 2. So 8 throws, while
    // 5 and 4 walk.
    const BandCase cases[] = {
        {12, false, false, false, true, 0},
        {8, true, false, false, false, 3},
        {5, false, false, true, true, -1},  // exactly half the range walks
        {4, false, false, true, true, -1},
        {1.5f, false, true, false, false, 2},  // inside the stopping distance of 2
    };
    for (const auto& c : cases) {
        CombatRig rig({c.distance, 0, 0});
        Enemy& golem = AddEnemy(rig.scene, {}, {EnemyType::Golem, EnemyAttackType::FistsAndRanged});
        auto& thrower = golem.gameObject().AddComponent<ProjectileManager>();
        thrower.rock = &rig.scene.CreateObject("HeldRock", &golem.transform());
        // One frame for the set-up, before the thrower is told to pick up its rock.
        rig.Run(0.05f, 0.05f);
        thrower.PickUpProjectile();
        rig.Run(0.1f, 0.05f);  // the first value is written a tenth after the first frame
        EXPECT_EQ(golem.attackPlayerFromRange(), c.throws) << c.distance;
        EXPECT_EQ(golem.attacking(), c.fights) << c.distance;
        // The enemy is at the origin, so zero fits both an agent that was never sent anywhere and
        // one told to stay where it is.
        Vec3 goal = c.walks ? Vec3{c.distance, 0, 0} : Vec3{};
        EXPECT_EQ(Agent(golem).destination(), goal) << c.distance;
        EXPECT_EQ(thrower.rock->activeSelf(), !c.rockHidden) << c.distance;
        // Only a player within the detection range is faced; at 12 the enemy keeps its starting
        // direction along z.
        Vec3 facing = c.distance <= 10 ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
        EXPECT_NEAR(Distance(golem.transform().forward(), facing), 0, 1e-5f) << c.distance;
        if (c.state >= 0) {
            EXPECT_EQ(State(golem), c.state) << c.distance;
        }
    }
}

TEST(EnemyBehaviour, FistsAndMeleeEnemiesStandUntilTheySeeThePlayerThenWalkUpAndFight) {
    for (EnemyAttackType style : {EnemyAttackType::Fists, EnemyAttackType::Melee}) {
        SCOPED_TRACE(EnumName(style));
        CombatRig rig({20, 0, 0});
        Ground(rig.scene);
        Enemy& skeleton = AddEnemy(rig.scene, {}, {EnemyType::Skeleton, style, 50, 10, 1.5f});
        // Comes after Ground, since the navmesh is made from what stands in the scene at this
        // moment.
        ASSERT_TRUE(rig.scene.Service<NavigationWorld>()->Build());
        rig.Run(1, 0.05f);
        EXPECT_FALSE(skeleton.playerSeen());
        EXPECT_LT(Distance(Agent(skeleton).destination(), skeleton.transform().position()), 1e-4f)
            << "stands where it is";
        EXPECT_LT(Flat(skeleton.transform().position(), {}), 0.05f);
        EXPECT_EQ(State(skeleton), 0);

        // 8 is inside the detection range of 10 but far outside the stopping distance of 1.5, so
        // the enemy has to walk before it can fight.
        rig.playerGo->transform().SetPosition({8, 0, 0});
        rig.Run(0.5f, 0.05f);
        EXPECT_TRUE(skeleton.playerSeen());
        EXPECT_EQ(State(skeleton), 1);
        EXPECT_GT(skeleton.transform().position().x, 0.3f);

        // About 6.5 units lie between the start and the stopping distance, and this run leaves
        // ample time for the rest of them.
        rig.Run(4, 0.05f);
        EXPECT_TRUE(skeleton.attacking());
        EXPECT_EQ(State(skeleton), 2);
        EXPECT_LE(Distance(skeleton.transform().position(), {8, 0, 0}), 1.5f);
        EXPECT_NEAR(skeleton.transform().forward().x, 1, 1e-4f);
    }
}

TEST(EnemyBehaviour, ARangedEnemyNeverWalksAndFacesThePlayerByYawOnly) {
    // The player stands 3 higher and 6 away, a distance of about 6.7 and so within range. An enemy
    // that aimed at the height too would have a forward y of about 0.45 instead of 0.
    CombatRig rig({0, 3, -6});
    Ground(rig.scene);
    Enemy& bandit = AddEnemy(rig.scene, {}, {EnemyType::Bandit, EnemyAttackType::Ranged});
    ASSERT_TRUE(rig.scene.Service<NavigationWorld>()->Build());
    rig.Run(1, 0.05f);
    EXPECT_TRUE(bandit.attacking());
    EXPECT_EQ(State(bandit), 2);
    EXPECT_FALSE(Agent(bandit).hasDestination());
    Vec3 f = bandit.transform().forward();
    EXPECT_NEAR(f.z, -1, 1e-5f);
    EXPECT_NEAR(f.y, 0, 1e-6f);

    rig.playerGo->transform().SetPosition({0, 0, 0});  // on top of it: looks along world forward
    rig.Run(0.1f, 0.05f);
    EXPECT_NEAR(bandit.transform().forward().z, 1, 1e-5f);

    // Just outside the range of 10. The run of 0.2 s is sure to include a sample of the animation
    // value.
    rig.playerGo->transform().SetPosition({0, 0, 11});
    rig.Run(0.2f, 0.05f);
    EXPECT_FALSE(bandit.attacking());
    EXPECT_EQ(State(bandit), 0);
    EXPECT_LT(Flat(bandit.transform().position(), {}), 0.05f);
}

TEST(EnemyBehaviour, TheAnimationValueIsSampledEveryTenthOfASecondAndWrittenOnlyOnChange) {
    CombatRig rig({1, 0, 0});
    Enemy& skeleton = AddEnemy(rig.scene, {});
    Animator& animator = *skeleton.GetComponent<Animator>();
    // 9 is not a value the enemy uses, so finding it later proves that nothing was written.
    animator.SetFloat("Enemy", 9);
    rig.Run(0.1f, 0.05f);
    EXPECT_EQ(State(skeleton), 9);  // nothing written before a tenth after the first frame
    rig.Run(0.05f, 0.05f);
    EXPECT_EQ(State(skeleton), 2);
    // Changed behind the enemy's back. It compares with the value it wrote last, not with the
    // animator, so three samples pass and 7 remains.
    animator.SetFloat("Enemy", 7);
    rig.Run(0.3f, 0.05f);
    EXPECT_EQ(State(skeleton), 7);  // still 2 each time: not written again
    rig.playerGo->transform().SetPosition({30, 0, 0});
    rig.Run(0.1f, 0.05f);
    EXPECT_EQ(State(skeleton), 0);
}

TEST(EnemyHealth, TheTrailingBarClosesFiveTimesTheFrameTimeOfTheGap) {
    CombatRig rig({30, 0, 0});
    Enemy& e = AddEnemy(rig.scene, {}, {.health = 100});
    rig.Run(0.1f);
    e.TakeDamage(40);
    // The bar moves by 5 × 0.1 = 0.5 of the gap between 100 and 60, which gives 80. The fast bar
    // is at 60 of 100 straight away.
    rig.Run(0.1f, 0.1f);  // t = 0.5
    EXPECT_FLOAT_EQ(e.currHPSlow(), 80);
    EXPECT_FLOAT_EQ(e.hpFast->fillAmount(), 0.6f);
    EXPECT_FLOAT_EQ(e.hpSlow->fillAmount(), 0.8f);
    rig.Run(0.2f, 0.2f);  // 5 × 0.2 is the whole gap
    EXPECT_FLOAT_EQ(e.currHPSlow(), 60);
}

TEST(EnemyHealth, EveryHitShowsTheBarAndRestartsItsFiveSecondHide) {
    CombatRig rig({30, 0, 0});
    Enemy& e = AddEnemy(rig.scene, {}, {.health = 100});
    GameObject& bar = *e.hpBar;
    auto& group = *bar.GetComponent<OpacityGroup>();
    rig.Run(0.1f, 0.05f);
    e.TakeDamage(1);
    EXPECT_TRUE(bar.activeSelf());
    rig.Run(0.4f, 0.05f);
    EXPECT_FLOAT_EQ(group.alpha, 1);
    rig.Run(2.6f, 0.05f);  // 3 s after the first hit
    e.TakeDamage(1);
    // Almost 8 s after the first hit, so a hide still running from that hit would have taken the
    // bar away long ago.
    rig.Run(4.95f, 0.05f);  // 4.95 s after the second
    EXPECT_TRUE(bar.activeSelf());
    EXPECT_FLOAT_EQ(group.alpha, 1);
    rig.Run(0.2f, 0.05f);  // fading out
    EXPECT_TRUE(bar.activeSelf());
    EXPECT_LT(group.alpha, 1);
    // 5.4 s after the second hit: the five seconds and the fade are both over, and the object is
    // switched off.
    rig.Run(0.25f, 0.05f);
    EXPECT_FALSE(bar.activeSelf());

    // A hit during the fade-out keeps the bar up.
    e.TakeDamage(1);
    // Stops inside the fade-out, which begins at 5 s and is over by 5.4 s. The next hit has to
    // stop the fade, or the bar would be gone a second later.
    rig.Run(5.1f, 0.05f);
    e.TakeDamage(1);
    rig.Run(1, 0.05f);
    EXPECT_TRUE(bar.activeSelf());
    EXPECT_FLOAT_EQ(group.alpha, 1);
}

TEST(EnemyHealth, AHitToExactlyZeroKillsAndOneThatLeavesAHundredthDoesNot) {
    // From 50 health these leave exactly 0, about 0.01 and less than 0.
    const std::pair<float, bool> cases[] = {{50, true}, {49.99f, false}, {80, true}};
    for (auto [damage, dies] : cases) {
        CombatRig rig({30, 0, 0});
        Enemy& e = AddEnemy(rig.scene, {}, {.health = 50});
        rig.Run(0.1f);
        e.TakeDamage(damage);
        rig.Run(0.1f);
        EXPECT_EQ(rig.Count("Skeleton"), dies ? 0 : 1) << damage;
    }
}

TEST(EnemyDeath, PaysItsRewardOnceWithAFloatingTokenAndLeavesItsEffect) {
    CombatRig rig({30, 0, 0});
    ResourceSystem& inventory = Inventory(rig.scene);
    Enemy& e = AddEnemy(rig.scene, {3, 0.4f, 4});
    rig.Run(0.1f);
    // Read before the hits because the enemy object does not outlive its death. The amount is set
    // during the first frames.
    int reward = e.rewardAmount();
    e.TakeDamage(60);
    e.TakeDamage(60);  // the same frame: already dying
    EXPECT_EQ(inventory.GetResourceAmount(ResourceType::Stone), reward);
    GameObject* token = rig.scene.FindByName("RewardToken");
    ASSERT_NE(token, nullptr);
    // The token appears 2.5 above the enemy (0.4 + 2.5) and the effect 0.35 above it (0.4 + 0.35).
    EXPECT_EQ(token->transform().position(), (Vec3{3, 2.9f, 4}));
    EXPECT_EQ(token->GetComponent<TextLabel>()->text, "+" + std::to_string(reward));
    GameObject* effect = rig.scene.FindByName("Effect");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform().position(), (Vec3{3, 0.75f, 4}));
    EXPECT_EQ(rig.Count("RewardToken"), 1);

    // The effect and the token are both still there after 1.4 s and gone after 1.6 s.
    rig.Run(1.4f);
    EXPECT_EQ(rig.Count("Skeleton"), 0);
    EXPECT_EQ(rig.Count("Effect"), 1);
    EXPECT_EQ(rig.Count("RewardToken"), 1);
    rig.Run(0.2f);
    EXPECT_EQ(rig.Count("Effect"), 0);
    EXPECT_EQ(rig.Count("RewardToken"), 0);
    EXPECT_EQ(inventory.GetResourceAmount(ResourceType::Stone), reward);
}

TEST(EnemyDeath, AGolemLeavesItsDebrisExplodedAtHeightTwoPointFiveFive) {
    CombatRig rig({30, 0, 0});
    Inventory(rig.scene);
    Enemy& golem = AddEnemy(rig.scene, {2, 0, 1}, {.type = EnemyType::Golem});
    // Takes the place of the plain effect from AddEnemy, which has no RockBreak to explode.
    golem.explosion = &rig.DebrisTemplate();
    rig.Run(0.1f);
    golem.TakeDamage(100);
    // A plain effect would be gone after 2 s, so this also shows that the debris is not removed on
    // that timer.
    rig.Run(2);
    ASSERT_EQ(rig.Count("Debris"), 1);
    GameObject* debris = rig.scene.FindByName("Debris");
    EXPECT_EQ(debris->transform().position(), (Vec3{2, 2.55f, 1}));
    EXPECT_TRUE(debris->GetComponent<RockBreak>()->exploded());
    rig.Run(3);
    EXPECT_EQ(rig.Count("Debris"), 1);  // the emptied debris object stays
}

TEST(EnemyDeath, TheRewardIsAlwaysFiftyToAHundred) {
    CombatRig rig({30, 0, 0});
    int low = 1000, high = 0;
    std::vector<Enemy*> enemies;
    // Both ends have to turn up exactly. There are 51 whole amounts from 50 to 100, so 200 enemies
    // give about 4 for each; far fewer could easily miss an end.
    for (int i = 0; i < 200; ++i) enemies.push_back(&AddEnemy(rig.scene, {0, 0, static_cast<float>(i)}));
    rig.Run(0.02f);
    for (Enemy* e : enemies) {
        low = std::min(low, e->rewardAmount());
        high = std::max(high, e->rewardAmount());
    }
    EXPECT_EQ(low, 50);
    EXPECT_EQ(high, 100);
}

}  // namespace
