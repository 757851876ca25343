/*
 * Checks a thrown rock in two halves: the launch that ProjectileManager computes and performs, and
 * the contacts that Projectile handles on the rock itself. Thrower adds a throwing enemy to a
 * CombatRig and wires up its parts. The arithmetic tests call the manager without stepping a
 * frame, while the throwing tests run one short frame first, call UpdateProjectile and then let
 * physics carry the rock.
 */
#include <gtest/gtest.h>

#include "CombatRig.h"
#include "Enemy.h"
#include "ProjectileManager.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/LineRenderer.h"
#include "platform/util/Log.h"

using namespace isles;
using combat_test::CombatRig;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A thrower standing at the origin facing +z, its hand 2 above its feet.
struct Thrower {
    explicit Thrower(CombatRig& rig) {
        GameObject& go = rig.scene.CreateObject("Golem");
        go.layer = combat_test::kEnemyLayer;
        enemy = &go.AddComponent<Enemy>();
        // Handed on to the thrown rock as its damage, which the release test reads back.
        enemy->weaponDamage = 12;
        thrower = &go.AddComponent<ProjectileManager>();
        hand = &rig.scene.CreateObject("Hand", &go.transform()).transform();
        hand->SetLocalPosition({0, 2, 0});
        rock = &rig.scene.CreateObject("HeldRock", hand);
        line = &rig.scene.CreateObject("Arc", &go.transform()).AddComponent<LineRenderer>();
        // Made as a template, so it is the spawned copy that the tests find and count under this
        // name.
        marker = &rig.scene.CreateTemplate("Marker");
        thrower->Pointer = marker;
        thrower->lineRenderer = line;
        // Serves as the flight time in seconds: a throw at a player 1 below the hand rises at -1 /
        // 1 + 4.905 = 3.905.
        thrower->PointerHight = 1;
        thrower->projectileInitialPosition = hand;
        thrower->projectilePrefab = &rig.RockTemplate(&rig.DebrisTemplate());
        thrower->rock = rock;
    }
    Enemy* enemy;
    ProjectileManager* thrower;
    Transform* hand;
    GameObject* rock;
    LineRenderer* line;
    GameObject* marker;
};

struct VelocityCase {
    Vec3 target, origin;
    float time;
    Vec3 expected;
};

TEST(BallisticThrow, LaunchVelocityReachesTheTargetInTheFlightTime) {
    // Ground speed is distance over time, and the climb is d.y / t + g t / 2 with g = 9.81. In the
    // last row that is 3 / 2 and 4 / 2 along the ground and 2 / 2 + 9.81 = 10.81 upwards.
    const VelocityCase cases[] = {
        {{0, 0, 4}, {0, 0, 0}, 1, {0, 4.905f, 4}},            // level, 4 ahead
        {{0, -3, 0}, {0, 0, 0}, 0.5f, {0, -3.5475f, 0}},      // straight below: d.y / t + g t / 2
        {{3, 3, 4}, {0, 1, 0}, 2, {1.5f, 10.81f, 2}},         // 5 away on the ground, 2 up
    };
    CombatRig rig;
    Thrower t(rig);
    for (const auto& c : cases) {
        Vec3 v = t.thrower->CalculateVelocity(c.target, c.origin, c.time);
        ExpectNear(v, c.expected);
    }
}

TEST(BallisticThrow, TheArcPeaksHalfwayAndLandsOnTheTarget) {
    CombatRig rig;
    Thrower t(rig);
    // Positions along the arc are measured from the hand, so it is moved to the origin to match
    // the origin passed to CalculateVelocity.
    t.hand->SetLocalPosition({0, 0, 0});
    Vec3 v = t.thrower->CalculateVelocity({0, 0, 4}, {0, 0, 0}, 1);
    // The climb at half time is 4.905 * 0.5 - 4.905 * 0.25 = 1.22625.
    ExpectNear(t.thrower->CalculatePosInTime(v, 0.5f), {0, 1.22625f, 2});
    ExpectNear(t.thrower->CalculatePosInTime(v, 1), {0, 0, 4});
    ExpectNear(t.thrower->CalculatePosInTime(v, 0.25f), {0, 0.919688f, 1});
}

TEST(BallisticThrow, GravityIsReadFromThePhysicsAtEachUse) {
    CombatRig rig;
    Thrower t(rig);
    // Changed after the thrower was built, so a gravity value stored at that time would give wrong
    // results below.
    rig.scene.Service<PhysicsWorld>()->SetGravity({0, -20, 0});
    EXPECT_NEAR(t.thrower->CalculateVelocity({0, 0, 4}, {0, 0, 0}, 1).y, 10, 1e-5f);
    EXPECT_NEAR(t.thrower->CalculatePosInTime({0, 10, 4}, 1).y, 2, 1e-5f);  // hand at 2
}

TEST(BallisticThrow, ReleaseMarksThePlayersSpotDrawsTheArcAndLaunchesTheRock) {
    CombatRig rig({0, 1, 4});
    Thrower t(rig);
    rig.Run(0.02f);
    EXPECT_FALSE(t.rock->activeSelf());
    // 51 points make 50 equal steps, so index 25 is half the flight and index 50 its end.
    EXPECT_EQ(t.line->positionCount(), 51);
    t.thrower->PickUpProjectile();
    EXPECT_TRUE(t.rock->activeSelf());

    t.thrower->UpdateProjectile();
    EXPECT_FALSE(t.rock->activeSelf());
    GameObject* marker = rig.scene.FindByName("Marker");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->transform().position(), (Vec3{0, 1, 4}));
    // The marker appears at zero size, grows to full size over the one-second flight and is gone a
    // second later.
    EXPECT_EQ(marker->transform().localScale(), Vec3{});
    ExpectNear(t.thrower->velocity(), {0, 3.905f, 4});  // from the hand at 2 down to 1
    ASSERT_EQ(t.line->positionCount(), 51);
    ExpectNear(t.line->GetPosition(0), {0, 2, 0});
    ExpectNear(t.line->GetPosition(25), t.thrower->CalculatePosInTime(t.thrower->velocity(), 0.5f));
    EXPECT_EQ(t.line->GetPosition(50), marker->transform().position());

    GameObject* thrown = rig.scene.FindByName("Rock");
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(thrown->GetComponent<Projectile>()->damage, 12);
    EXPECT_FALSE(thrown->GetComponent<Rigidbody>()->isKinematic());
    ExpectNear(thrown->transform().forward(), t.thrower->velocity().Normalized());

    rig.Run(1.0f);
    EXPECT_NEAR(marker->transform().localScale().x, 1, 1e-5f);
    rig.Run(1.0f);
    EXPECT_EQ(rig.Count("Marker"), 0);
}

TEST(BallisticThrow, APlayerWhoMovesOnIsMissedAndTheRockBreaksOnTheIsland) {
    CombatRig rig({0, 0, 6});
    Thrower t(rig);
    // The top of the box lies at height 0 and it reaches from -1 to 11 along z, so the aimed spot
    // at z = 6 is on it.
    rig.Box("Island", {0, -0.5f, 5}, "Island", {12, 1, 12});
    rig.Run(0.02f);
    t.thrower->UpdateProjectile();
    // Moved after the release: the throw keeps the spot where the player stood and does not
    // follow.
    rig.playerGo->transform().SetPosition({5, 1, 0});
    // A little longer than the flight of 1 s, so the rock has landed and broken.
    rig.Run(1.2f);
    EXPECT_EQ(rig.Count("Rock"), 0);
    ASSERT_EQ(rig.Count("Debris"), 1);
    Vec3 landed = rig.scene.FindByName("Debris")->transform().position();
    EXPECT_NEAR(landed.x, 0, 0.3f);
    EXPECT_NEAR(landed.z, 6, 0.3f);
    EXPECT_EQ(rig.player->currHP(), 100);
}

TEST(BallisticThrow, AFlightTimeOfZeroThrowsNothing) {
    CombatRig rig({0, 1, 4});
    Thrower t(rig);
    // The launch divides by this time, so zero has to be refused. The refusal names the field in
    // the log and spawns no rock.
    t.thrower->PointerHight = 0;
    rig.Run(0.02f);
    LogCapture log;
    t.thrower->UpdateProjectile();
    EXPECT_EQ(rig.Count("Rock"), 0);
    EXPECT_TRUE(log.ContainsSubstring("PointerHight"));
}

struct ContactCase {
    const char* tag;
    bool hasPlayer;
    float healthAfter;
    bool breaks;
};

// A rock dropped onto a 1×2×1 box whose top is at 2.
TEST(ThrownRock, BreaksOnIslandsAndPlayersAndBouncesOffTheRest) {
    // A player hit has 100 - 12 = 88 left. The third row shows that the tag decides the breaking,
    // while damage also needs a real player.
    const ContactCase cases[] = {
        {"Player", true, 88, true},
        {"Island", false, 100, true},
        {"Player", false, 100, true},   // tagged but no avatar: no damage, still breaks
        {"Untagged", false, 100, false},
    };
    for (const auto& c : cases) {
        // Parked 20 units away, so that in the rows with a box the rock cannot touch the player.
        CombatRig rig({20, 1, 0});
        if (c.hasPlayer) rig.playerGo->transform().SetPosition({0, 1, 0});
        else rig.Box("Target", {0, 1, 0}, c.tag, {1, 2, 1});
        GameObject* debris = &rig.DebrisTemplate();
        GameObject& rock = rig.Ball(rig.scene.CreateObject("Rock"), true);
        rock.transform().SetPosition({0, 3, 0});
        auto& projectile = rock.AddComponent<Projectile>();
        projectile.brokenRockPrefab = debris;
        projectile.damage = 12;
        // A fall of at most one unit takes under half a second, which leaves time for the contact.
        rig.Run(1.5f);
        EXPECT_EQ(rig.player->currHP(), c.healthAfter) << c.tag;
        EXPECT_EQ(rig.Count("Rock"), c.breaks ? 0 : 1) << c.tag;
        EXPECT_EQ(rig.Count("Debris"), c.breaks ? 1 : 0) << c.tag;
        if (c.breaks) {
            auto* flung = rig.scene.FindByName("Piece")->GetComponent<Exploded>();
            EXPECT_TRUE(flung->_exploded) << c.tag;
        }
        // 5.1 s in total: even the rock that bounced and stayed whole has been removed by then.
        rig.Run(3.6f);  // past 5 s after the rock's first frame
        EXPECT_EQ(rig.Count("Rock"), 0) << c.tag;
    }
}

}  // namespace
