/*
 * Checks a bandit's bullet from shot to removal, and the debris that a broken rock throws out.
 * CombatRig supplies the scene, the player and the templates, and Shooter adds a bandit facing +x.
 * The tests run the scene for a short time so that the objects are ready, call Shoot or Explode
 * directly, and then step the clock to just before and just after the moment at which something
 * must change.
 */
#include <gtest/gtest.h>

#include "Bandit.h"
#include "CombatRig.h"
#include "Enemy.h"
#include "platform/physics/PhysicsWorld.h"

using namespace isles;
using combat_test::CombatRig;

namespace {

// A shooter at the origin turned to face +x, its muzzle 1 ahead.
struct Shooter {
    // A yaw of 90 degrees turns local +z to world +x, so the muzzle at local (0, 0, 1) ends up at
    // world (1, 1, 0), where the bullet starts. The bullet takes its damage from the Enemy's
    // weaponDamage.
    explicit Shooter(CombatRig& rig, float weaponDamage = 7) {
        GameObject& go = rig.scene.CreateObject("Bandit");
        go.transform().SetPosition({0, 1, 0});
        go.transform().SetRotation(Quat::FromYaw(90));
        go.AddComponent<Enemy>().weaponDamage = weaponDamage;
        bandit = &go.AddComponent<Bandit>();
        Transform& muzzle = rig.scene.CreateObject("Muzzle", &go.transform()).transform();
        muzzle.SetLocalPosition({0, 0, 1});
        bandit->firePoint = &muzzle;
        bandit->Bullet = &rig.BulletTemplate();
    }
    Bandit* bandit;
};

TEST(BanditShot, TheBulletFliesAlongTheFacingAtImpulseOverMass) {
    CombatRig rig({0, 1, 30});
    Shooter s(rig);
    // Set on the template before the shot, so the fired copy has it. An expected speed of 5 at
    // mass 2 means an impulse of 10. A mass of 1 could not tell an impulse from a plain velocity.
    s.bandit->Bullet->GetComponent<Rigidbody>()->SetMass(2);
    rig.Run(0.02f);
    s.bandit->Shoot();
    GameObject* bullet = rig.scene.FindByName("Bullet");
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->GetComponent<Bullet>()->damage, 7);
    Vec3 start = bullet->transform().position();
    EXPECT_NEAR(start.x, 1, 1e-5f);
    rig.Run(1.0f);
    Vec3 v = bullet->GetComponent<Rigidbody>()->velocity();
    EXPECT_NEAR(v.x, 5, 1e-3f);
    EXPECT_NEAR(v.z, 0, 1e-3f);
    // From 1 at speed 5 for one second gives 6. The tolerance of 0.15 allows for 0.03 s of flight,
    // since the run advances in whole steps.
    EXPECT_NEAR(bullet->transform().position().x, 6, 0.15f);
}

TEST(BanditShot, ABulletThatTouchesNothingIsGoneThreeSecondsAfterTheShot) {
    CombatRig rig({0, 1, 30});
    Shooter s(rig);
    rig.Run(0.02f);
    s.bandit->Shoot();
    // 2.96 s is just short of the bullet's three seconds and the next 0.06 s passes them, so a
    // lifetime that is off either way fails one of the counts.
    rig.Run(2.96f);
    EXPECT_EQ(rig.Count("Bullet"), 1);
    rig.Run(0.06f);
    EXPECT_EQ(rig.Count("Bullet"), 0);
}

struct HitCase {
    const char* what;
    bool player;
    float healthAfter;
};

TEST(BanditShot, ABulletIsGoneAtItsFirstContactAndHurtsOnlyThePlayer) {
    // The default weapon damage is 7, so a hit takes the player from 100 to 93. In the wall case
    // the health must stay at 100.
    const HitCase cases[] = {{"wall", false, 100}, {"player", true, 93}};
    for (const auto& c : cases) {
        CombatRig rig({0, 1, 30});
        if (c.player) rig.playerGo->transform().SetPosition({3, 1, 0});
        else rig.Box("Wall", {3, 1, 0}, "Untagged", {1, 3, 3});
        Shooter s(rig);
        rig.Run(0.02f);
        s.bandit->Shoot();
        rig.Run(0.5f);
        EXPECT_EQ(rig.Count("Bullet"), 0) << c.what;
        EXPECT_EQ(rig.player->currHP(), c.healthAfter) << c.what;
        // A second half-second shows that one bullet does not hurt twice.
        rig.Run(0.5f);
        EXPECT_EQ(rig.player->currHP(), c.healthAfter) << c.what;
    }
}

TEST(RockDebris, ExplodeFlingsThePiecesOfTheMaskWithinTheRadiusOnce) {
    CombatRig rig({0, 1, 30});
    // The two pieces made here are the first children, which is why GetChild(0) and GetChild(1)
    // below find them. The others each miss one condition: too far away, on another layer, or
    // without a body to push.
    GameObject& debris = rig.Debris(rig.scene.CreateObject("Debris"), 2);
    GameObject& far = rig.Piece(debris, {6, 0, 0});
    GameObject& otherLayer = rig.Piece(debris, {0, 0, 1}, 0);
    GameObject& loose = rig.scene.CreateObject("Loose", &debris.transform());  // a collider, no body
    loose.layer = combat_test::kDebrisLayer;
    loose.AddComponent<BoxCollider>();
    rig.Run(0.02f);

    auto* breaker = debris.GetComponent<RockBreak>();
    breaker->Explode();
    EXPECT_TRUE(breaker->exploded());
    for (int i = 0; i < 2; ++i) {
        GameObject& piece = debris.transform().GetChild(i)->gameObject();
        auto* body = piece.GetComponent<Rigidbody>();
        auto* timer = piece.GetComponent<Exploded>();
        EXPECT_FALSE(body->isKinematic());
        EXPECT_TRUE(body->useGravity());
        EXPECT_TRUE(timer->_exploded);
        EXPECT_GE(timer->timer, 1);
        EXPECT_LE(timer->timer, 2);
    }
    for (GameObject* untouched : {&far, &otherLayer}) {
        EXPECT_TRUE(untouched->GetComponent<Rigidbody>()->isKinematic());
        EXPECT_FALSE(untouched->GetComponent<Exploded>()->_exploded);
    }

    auto* first = debris.transform().GetChild(0)->gameObject().GetComponent<Exploded>();
    float timer = first->timer;
    breaker->Explode();
    // No frame has run since the timer was read, so it cannot have counted down. A second blast
    // would have drawn a new value between 1 and 2.
    EXPECT_EQ(first->timer, timer);
}

TEST(RockDebris, FlungPiecesFallThroughAndAreGoneBetweenThreeAndFourSeconds) {
    CombatRig rig({0, 1, 30});
    rig.Box("Ground", {0, -1, 0}, "Island", {40, 1, 40});
    GameObject& debris = rig.Debris(rig.scene.CreateObject("Debris"), 4);
    rig.Run(0.02f);
    debris.GetComponent<RockBreak>()->Explode();
    // Fuses last from 1 to 2 s, so at 0.98 s none has run out and the pieces are still solid. A
    // piece goes 2 s after its fuse ends, which gives the span from 3 to 4 s checked below.
    rig.Run(0.98f);
    EXPECT_EQ(rig.Count("Piece"), 4);
    EXPECT_FALSE(rig.scene.FindByName("Piece")->GetComponent<MeshCollider>()->isTrigger());
    rig.Run(1.02f);  // every timer has run out
    for (GameObject* go : rig.scene.AllObjects()) {
        if (go->name != "Piece" || go->IsTemplate()) continue;
        EXPECT_TRUE(go->GetComponent<MeshCollider>()->isTrigger());
    }
    rig.Run(0.98f);  // 2.98 s
    EXPECT_EQ(rig.Count("Piece"), 4);
    rig.Run(1.04f);  // 4.02 s
    EXPECT_EQ(rig.Count("Piece"), 0);
    EXPECT_EQ(rig.Count("Debris"), 1);
}

TEST(RockDebris, ANewExplosionFlingsTheOlderDebrisNearbyAgainWithAFreshTimer) {
    CombatRig rig({0, 1, 30});
    GameObject& older = rig.Debris(rig.scene.CreateObject("Older"), 1);
    GameObject& newer = rig.Debris(rig.scene.CreateObject("Newer"), 1);
    newer.transform().SetPosition({1, 0, 0});
    rig.Run(0.02f);
    older.GetComponent<RockBreak>()->Explode();
    auto* piece = older.transform().GetChild(0)->gameObject().GetComponent<Exploded>();
    rig.Run(0.5f);
    float left = piece->timer;
    newer.GetComponent<RockBreak>()->Explode();
    EXPECT_NE(piece->timer, left);
    // After half a second the old timer could be as low as 0.5, while a fresh one is at least 1.
    // Exploding once is a rule for the rock, not for its pieces.
    EXPECT_GE(piece->timer, 1);
}

}  // namespace
