/*
 * Checks Player frame by frame: walking from the joystick, damage with respawn, regeneration and
 * fading bars, the value handed to the animator, and upgrades. Each test, and each row of a table,
 * builds its own PlayerRig, so no scene state carries over. Damage and upgrades are applied by
 * direct calls, while movement, healing and animation advance as Run steps frames. Many checks
 * stop one frame before a threshold and again on it, so frame lengths matter as much as total
 * times.
 */
#include <gtest/gtest.h>

#include "PlayerRig.h"
#include "Enemy.h"
#include "ResourceGathering.h"
#include "platform/animation/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"

using namespace isles;
using game_test::PlayerRig;

namespace {

struct StickCase {
    float h, v;
    Vec3 direction;
};

TEST(PlayerWalking, AnyPushMovesAtFullSpeedAndFacesTheWalkingDirection) {
    // The strength of the push is dropped and its direction kept. For example, (-0.03, 0.04) has
    // length 0.05 and becomes (-0.6, 0.8), the same speed as a full push.
    const StickCase cases[] = {
        {0.2f, 0, {1, 0, 0}},
        {1, 0, {1, 0, 0}},
        {0, -0.5f, {0, 0, -1}},
        {0.6f, 0.8f, {0.6f, 0, 0.8f}},
        {-0.03f, 0.04f, {-0.6f, 0, 0.8f}},
    };
    for (const auto& c : cases) {
        // A new rig for each row, because the position is compared with a displacement from the
        // origin.
        PlayerRig rig;
        rig.stick->SetAxes(c.h, c.v);
        rig.Run(0.125f);  // speed 4: half a unit per frame
        Vec3 p = rig.playerGo->transform().position();
        Vec3 expected = c.direction * 0.5f;
        EXPECT_NEAR(p.x, expected.x, 1e-5f) << c.h << "," << c.v;
        EXPECT_NEAR(p.z, expected.z, 1e-5f) << c.h << "," << c.v;
        Vec3 f = rig.playerGo->transform().forward();
        EXPECT_NEAR(f.x, c.direction.x, 1e-5f) << c.h << "," << c.v;
        EXPECT_NEAR(f.z, c.direction.z, 1e-5f) << c.h << "," << c.v;
        EXPECT_NEAR(f.y, 0, 1e-6f);
    }
}

TEST(PlayerWalking, ACentredStickNeitherMovesNorTurns) {
    PlayerRig rig;
    // Walking towards -z first turns the avatar away from its starting direction of +z, so a reset
    // of the rotation on a centred stick would be noticed below.
    rig.stick->SetAxes(0, -1);
    rig.Run(0.25f);
    Vec3 before = rig.playerGo->transform().position();
    rig.stick->SetAxes(0, 0);
    rig.Run(0.5f);
    EXPECT_EQ(rig.playerGo->transform().position(), before);
    EXPECT_NEAR(rig.playerGo->transform().forward().z, -1, 1e-5f);
    EXPECT_EQ(rig.player->movement(), Vec3{});
    EXPECT_EQ(rig.player->mag(), 0);
}

TEST(PlayerWalking, APushedStickMovesNothingWhileTheGameIsFrozen) {
    PlayerRig rig;
    rig.stick->SetAxes(1, 0);
    rig.Run(0.25f);
    const Vec3 before = rig.playerGo->transform().position();
    // Proves that the stick does move the avatar, so standing still afterwards can be put down to
    // the frozen clock.
    ASSERT_GT(before.x, 0);
    rig.scene.GetTime().timeScale = 0;
    rig.Run(0.5f);
    EXPECT_EQ(rig.playerGo->transform().position(), before);
    rig.scene.GetTime().timeScale = 1;
    rig.Run(0.125f);
    EXPECT_GT(rig.playerGo->transform().position().x, before.x);
}

TEST(PlayerHealth, TheTrailingBarClosesFiveTimesTheFrameTimeOfTheGap) {
    PlayerRig rig;
    // One frame runs before the hit so that the player has started and holds its full health of
    // 100.
    rig.Run(0.125f);
    rig.player->TakeDamage(40);
    rig.Run(0.125f);  // t = 0.625: 100 + (60 - 100) * 0.625
    EXPECT_FLOAT_EQ(rig.player->currHPSlow(), 75);
    EXPECT_FLOAT_EQ(rig.hpFast->fillAmount(), 0.6f);
    EXPECT_FLOAT_EQ(rig.hpSlow->fillAmount(), 0.75f);
    // One single frame of 0.5 s gives a factor of 2.5. Without the clamp the bar would overshoot
    // to 75 + (60 - 75) * 2.5 = 37.5.
    rig.Run(0.5f, 0.5f);  // 5 × 0.5 is clamped to the whole gap
    EXPECT_FLOAT_EQ(rig.player->currHPSlow(), 60);
}

TEST(PlayerHealth, AHitToExactlyZeroRespawnsWithFullHealthAndHiddenBars) {
    PlayerRig rig(1, 50);
    // Away from the respawn point, so the jump back is visible.
    rig.playerGo->transform().SetPosition({5, 0, 5});
    rig.Run(0.125f);
    rig.player->TakeDamage(20);
    rig.Run(0.5f);
    EXPECT_TRUE(rig.hpBar->activeSelf());
    // 50 - 20 - 30 is exactly 0, which already counts as death. No frame runs before the checks,
    // so the position, both health values and the bars must all be reset inside TakeDamage.
    rig.player->TakeDamage(30);
    EXPECT_EQ(rig.playerGo->transform().position(), (Vec3{0, 0, -2}));
    EXPECT_EQ(rig.player->currHP(), 50);
    EXPECT_EQ(rig.player->currHPSlow(), 50);
    EXPECT_FALSE(rig.hpBar->activeSelf());
}

TEST(PlayerHealth, RegenerationStartsFifteenSecondsAfterTheLastHitAtTwoPerSecond) {
    PlayerRig rig;
    rig.Run(1);
    rig.player->TakeDamage(30);
    rig.Run(10);
    rig.player->TakeDamage(10);  // at 11 s: the wait starts again
    // Reaches 25.875 s, one frame short of the delay. The wait of the first hit would have ended
    // at 16 s, so a timer that was not restarted would have healed by now.
    rig.Run(14.875f);
    EXPECT_EQ(rig.player->currHP(), 60) << "at " << rig.Time();
    rig.Run(0.125f);  // 15 s after the second hit
    // The frame that ends the wait heals already: 2 per second * 0.125 s = 0.25.
    EXPECT_FLOAT_EQ(rig.player->currHP(), 60.25f);
    rig.Run(1);
    EXPECT_FLOAT_EQ(rig.player->currHP(), 62.25f);
    EXPECT_TRUE(rig.player->IsRegenerating());
    // The missing 37.75 points take 18.875 s, so 20 s is enough to reach the maximum and show that
    // healing stops there.
    rig.Run(20);
    EXPECT_EQ(rig.player->currHP(), 100);
    EXPECT_FALSE(rig.player->IsRegenerating());
}

TEST(PlayerHealth, NeitherTheRegenerationDelayNorTheRegenerationRunsWhileFrozen) {
    PlayerRig rig;
    rig.Run(0.125f);
    rig.player->TakeDamage(10);
    rig.scene.GetTime().timeScale = 0;
    // Longer than the 15 s delay, so a wait counted in real time would have healed within it.
    rig.Run(20);
    EXPECT_EQ(rig.player->currHP(), 90);
    rig.scene.GetTime().timeScale = 1;
    rig.Run(14.875f);
    EXPECT_EQ(rig.player->currHP(), 90);
    rig.Run(0.125f);
    EXPECT_FLOAT_EQ(rig.player->currHP(), 90.25f);
}

TEST(PlayerHealth, BarsFadeInOnAHitAndHideThirtySecondsAfterTheLastOne) {
    PlayerRig rig;
    rig.Run(1);
    rig.player->TakeDamage(5);
    EXPECT_TRUE(rig.hpBar->activeSelf());
    rig.Run(0.5f);
    EXPECT_FLOAT_EQ(rig.Alpha(), 1);
    rig.Run(19.5f);
    rig.player->TakeDamage(5);  // at 21 s
    // Stops at 50.875 s, one frame before the bars begin to hide. Counted from the first hit they
    // would have gone soon after 31 s.
    rig.Run(29.875f);
    EXPECT_TRUE(rig.hpBar->activeSelf()) << "at " << rig.Time();
    EXPECT_FLOAT_EQ(rig.Alpha(), 1);
    rig.Run(0.625f);  // faded out over 0.35 s after 51 s
    EXPECT_FALSE(rig.hpBar->activeSelf()) << "at " << rig.Time();
    EXPECT_FLOAT_EQ(rig.Alpha(), 0);
}

TEST(PlayerHealth, AHitDuringTheFadeOutKeepsTheBarsShown) {
    PlayerRig rig;
    rig.Run(1);
    rig.player->TakeDamage(5);
    rig.Run(30.125f);  // the fade-out began at 31 s
    // Confirms that the next hit lands in the middle of the fade.
    ASSERT_LT(rig.Alpha(), 1);
    rig.player->TakeDamage(5);
    // Longer than the 0.35 s fade, so a fade-out still running after the hit would have hidden the
    // bars by the end.
    rig.Run(1);
    EXPECT_TRUE(rig.hpBar->activeSelf());
    EXPECT_FLOAT_EQ(rig.Alpha(), 1);
}

TEST(PlayerAnimation, TheValueIsWrittenTenTimesASecondIdleOrWalking) {
    PlayerRig rig;
    Animator& animator = rig.playerGo->AddComponent<Animator>();
    AnimatorController controller;
    // Starts at 9, which neither idling (0) nor walking (1) writes, so a value not yet written can
    // be told apart.
    controller.parameters.push_back({"Player", AnimParameterType::Float, 9});
    animator.SetController(controller);
    rig.stick->SetAxes(0.1f, 0);
    rig.Run(0.1f, 0.05f);  // the avatar starts on the first frame, at 0.05 s
    EXPECT_EQ(animator.GetFloat("Player"), 9) << "nothing until 0.1 s after start";
    rig.Run(0.05f, 0.05f);
    EXPECT_EQ(animator.GetFloat("Player"), 1);
    // Writes fall at 0.15 s and 0.25 s. Centring the stick in between leaves the old 1 standing at
    // 0.20 s, and the 0 appears with the next write.
    rig.stick->SetAxes(0, 0);
    rig.Run(0.05f, 0.05f);
    EXPECT_EQ(animator.GetFloat("Player"), 1);
    rig.Run(0.05f, 0.05f);
    EXPECT_EQ(animator.GetFloat("Player"), 0);
}

TEST(PlayerAnimation, TheSwingValueWinsWhileATargetIsInSightEvenWhenWalking) {
    PlayerRig rig;
    Animator& animator = rig.playerGo->AddComponent<Animator>();
    AnimatorController controller;
    controller.parameters.push_back({"Player", AnimParameterType::Float, 0});
    animator.SetController(controller);
    ResourceGathering& finder = rig.playerGo->AddComponent<ResourceGathering>();
    finder.viewRadius = 10;
    finder.viewAngle = 90;
    // The mask must include the enemy's layer, set to 10 below, or the finder has no target.
    finder.targetMask = LayerMask::Layer(10);
    GameObject& enemy = rig.scene.CreateObject("Enemy");
    enemy.layer = 10;
    enemy.transform().SetPosition({0, 0, 6});
    enemy.AddComponent<BoxCollider>();
    enemy.AddComponent<Enemy>();
    rig.stick->SetAxes(0, 1);
    // At speed 4 the avatar covers at most 1.5 units here, so the enemy at 6 stays ahead of it and
    // within the radius of 10.
    rig.Run(0.375f);
    ASSERT_TRUE(finder.gathering());
    EXPECT_EQ(animator.GetFloat("Player"), 2);
    // With the target gone the value falls to 1 and not 0, because the stick is still pushed.
    enemy.SetActive(false);
    rig.Run(0.25f);
    EXPECT_EQ(animator.GetFloat("Player"), 1);
}

struct UpgradeCase {
    void (Player::*upgrade)();
    PlayerData expected;
    float health;
};

TEST(PlayerUpgrades, EachUpgradeRaisesItsLevelAndStats) {
    // Four pairs: player level with speed, then the level and damage of axe, pickaxe and sword.
    const PlayerData base{1, 4, 1, 5, 1, 6, 1, 7};
    // Each upgrade changes its own pair and leaves the rest alone. A tool gains one level and 2
    // damage; the player gains one level, 0.25 speed and 10 health.
    const UpgradeCase cases[] = {
        {&Player::UpgradePlayer, {2, 4.25f, 1, 5, 1, 6, 1, 7}, 110},
        {&Player::UpgradeAxe, {1, 4, 2, 7, 1, 6, 1, 7}, 100},
        {&Player::UpgradePickaxe, {1, 4, 1, 5, 2, 8, 1, 7}, 100},
        {&Player::UpgradeSword, {1, 4, 1, 5, 1, 6, 2, 9}, 100},
    };
    for (const auto& c : cases) {
        PlayerRig rig;
        // The rig sets speed and damages but no levels, so the whole record is written here.
        rig.player->playerData = base;
        (rig.player->*c.upgrade)();
        const PlayerData& d = rig.player->playerData;
        EXPECT_EQ(d.playerLevel, c.expected.playerLevel);
        EXPECT_FLOAT_EQ(d.speed, c.expected.speed);
        EXPECT_EQ(d.axeLevel, c.expected.axeLevel);
        EXPECT_FLOAT_EQ(d.axeDamage, c.expected.axeDamage);
        EXPECT_EQ(d.pickaxeLevel, c.expected.pickaxeLevel);
        EXPECT_FLOAT_EQ(d.pickaxeDamage, c.expected.pickaxeDamage);
        EXPECT_EQ(d.swordLevel, c.expected.swordLevel);
        EXPECT_FLOAT_EQ(d.swordDamage, c.expected.swordDamage);
        EXPECT_EQ(rig.player->health, c.health);
    }
}

TEST(PlayerUpgrades, RaisedHealthDoesNotRaiseTheMaximumOfThisRun) {
    PlayerRig rig;
    rig.Run(0.125f);
    rig.player->UpgradePlayer();
    // Enough to kill from 100 or from 110, so the health after the respawn tells which maximum was
    // used.
    rig.player->TakeDamage(200);
    EXPECT_EQ(rig.player->health, 110);
    EXPECT_EQ(rig.player->currHP(), 100);
    EXPECT_EQ(rig.player->maxHp(), 100);
}

TEST(PlayerUpgrades, RaisedDamageReachesTheToolsOnTheNextFrame) {
    PlayerRig rig;
    rig.Run(0.125f);
    EXPECT_EQ(rig.player->axeDamage(), 5);
    rig.player->UpgradeAxe();
    // The upgrade has already changed playerData, but axeDamage() still gives the earlier 5 until
    // a frame has run.
    EXPECT_EQ(rig.player->axeDamage(), 5);
    rig.Run(0.125f);
    EXPECT_EQ(rig.player->axeDamage(), 7);
}

}  // namespace
