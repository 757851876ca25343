/*
 * Checks how a weapon turns a swing into damage: which targets it accepts, whose damage and level
 * it uses, and how often it hits. The tests build a world, tick it once and then open a swing; the
 * ticks that follow do the striking. Results are read from the target's health, the floating
 * labels or the weapon's own state. A player weapon takes its damage and level from the avatar
 * above it in the hierarchy, an enemy weapon takes its damage from its enemy.
 */
#include <gtest/gtest.h>

#include "Awakening.h"
#include "DamageDealer.h"
#include "Enemy.h"
#include "FloatingText.h"
#include "GatheringWorld.h"
#include "Player.h"
#include "platform/core/SceneContext.h"
#include "platform/physics/LayerMask.h"
#include "platform/ui/TextLabel.h"
#include "platform/util/Log.h"

using namespace isles;
using namespace gathering_test;

namespace {

// The avatar at the origin (levels 1; axe 5, pickaxe 7, sword 9 damage) with a label template.
// Weapons hang 2 units above what they strike and point down, so their ray reaches 1.5 into it.
struct WeaponWorld : GatheringWorld {
    Player* avatar = nullptr;

    WeaponWorld() {
        player->AddComponent<BoxCollider>();
        player->AddComponent<Awakening>();
        avatar = &player->AddComponent<Player>();
        avatar->health = 100;
        // The numbers run in pairs of level and damage: 1, 5 is the axe, 1, 7 the pickaxe and 1, 9
        // the sword.
        avatar->playerData = {1, 3, 1, 5, 1, 7, 1, 9};
        // As a template the label itself stays out of Labels(), which is empty until the avatar
        // shows one.
        GameObject& label = scene.CreateTemplate("LevelLabel");
        label.AddComponent<FloatingText>().floatingText = &label.AddComponent<TextLabel>();
        avatar->floatingTextPrefab = &label;
    }

    // The parent decides whose damage and level count: the avatar, unless another owner is given.
    // The position is set in world space after parenting, so it does not depend on where the owner
    // stands. The object is named after its tool, and the log message for an ownerless weapon
    // repeats that name.
    DamageDealer& Weapon(ToolType tool, DestructibleType kind, Vec3 at, GameObject* owner = nullptr) {
        GameObject& go = scene.CreateObject(std::string(EnumName(tool)), &(owner ? *owner : *player).transform());
        go.transform().SetPosition(at);
        auto& weapon = go.AddComponent<DamageDealer>();
        weapon.dealerType = DamageDealerType::Player;
        weapon.tool = tool;
        weapon.destructibleType = kind;
        weapon.objectLayer = LayerMask::FromBits((1u << kDestructible) | (1u << kEnemyLayer));
        weapon.weaponLength = 2;
        return weapon;
    }

    Enemy& MakeEnemy(Vec3 at, EnemyAttackType attack = EnemyAttackType::Fists, int requiredLevel = 1) {
        GameObject& go = scene.CreateObject("Enemy");
        go.layer = kEnemyLayer;
        go.transform().SetPosition(at);
        go.AddComponent<BoxCollider>();
        auto& enemy = go.AddComponent<Enemy>();
        enemy.health = 50;
        enemy.attackType = attack;
        enemy.requiredLevel = requiredLevel;
        enemy.weaponDamage = 4;
        return enemy;
    }

    // No damage is set here, because the weapon reads it from the enemy it hangs on.
    DamageDealer& EnemyWeapon(Enemy& enemy, Vec3 at, float length) {
        GameObject& go = scene.CreateObject("Fist", &enemy.transform());
        go.transform().SetPosition(at);
        auto& weapon = go.AddComponent<DamageDealer>();
        weapon.dealerType = DamageDealerType::Enemy;
        weapon.objectLayer = LayerMask::Layer(kPlayerLayer);
        weapon.weaponLength = length;
        return weapon;
    }

    // Joins each label's text with ten times its height, cut to a whole number, so a label at
    // height 3.5 ends in @35. One comparison then covers text, height and the number of labels.
    std::vector<std::string> Labels() {
        std::vector<std::string> texts;
        for (FloatingText* t : FindObjectsOfType<FloatingText>(scene)) {
            Vec3 p = t->transform().position();
            texts.push_back(t->floatingText->text + " @" + std::to_string(static_cast<int>(p.y * 10)));
        }
        return texts;
    }

    // Damage falls in the ticks between start and end, so a swing of several frames shows whether
    // a target is struck twice in it.
    void Swing(DamageDealer& weapon, int frames) {
        weapon.StartDealDamage();
        for (int i = 0; i < frames; ++i) scene.Tick(0.1f);
        weapon.EndDealDamage();
    }
};

}  // namespace

TEST(DamageDealer, FittingToolHitsANodeOncePerSwingWithTheAvatarsDamage) {
    WeaponWorld w;
    DestructibleObject& rock = w.Node(DestructibleType::Rock, {0, 0, 3});
    DamageDealer& pickaxe = w.Weapon(ToolType::Pickaxe, DestructibleType::Rock, {0, 2, 3});
    w.scene.Tick(0.1f);
    // Three frames meet the rock but one hit counts: 30 - 7 = 23. The next swing may strike it
    // again: 23 - 7 = 16.
    w.Swing(pickaxe, 3);
    EXPECT_EQ(rock.currentHealth(), 23);
    EXPECT_EQ(pickaxe.weaponDamage(), 7);
    w.Swing(pickaxe, 2);
    EXPECT_EQ(rock.currentHealth(), 16);
    w.scene.Tick(0.1f);  // no swing, no damage
    EXPECT_EQ(rock.currentHealth(), 16);
}

TEST(DamageDealer, WrongKindOfNodeIsNeitherHurtNorRecorded) {
    WeaponWorld w;
    DestructibleObject& tree = w.Node(DestructibleType::Tree, {0, 0, 3});
    DamageDealer& pickaxe = w.Weapon(ToolType::Pickaxe, DestructibleType::Rock, {0, 2, 3});
    w.scene.Tick(0.1f);
    // The swing is left open so that the record is read while the weapon is still dealing. A wrong
    // kind is no matter of level, so no label appears either.
    pickaxe.StartDealDamage();
    w.Run(0.2f);
    EXPECT_EQ(tree.currentHealth(), 30);
    EXPECT_TRUE(pickaxe.hasDealtDamage().empty());
    EXPECT_TRUE(w.Labels().empty());
}

TEST(DamageDealer, LevelTooLowShowsTheLabelOncePerSwingAboveTheAvatar) {
    WeaponWorld w;
    DestructibleObject& rock = w.Node(DestructibleType::Rock, {0, 0, 3});
    rock.requiredLevel = 2;
    DamageDealer& pickaxe = w.Weapon(ToolType::Pickaxe, DestructibleType::Rock, {0, 2, 3});
    w.scene.Tick(0.1f);
    // The label comes up on the first of the three frames, so 0.2 s of its life are over when the
    // swing ends. Another 1.2 s make 1.4 and it still shows; the next 0.1 s completes the 1.5.
    w.Swing(pickaxe, 3);
    EXPECT_EQ(rock.currentHealth(), 30);
    EXPECT_EQ(w.Labels(), std::vector<std::string>{"Level 2 Pickaxe Needed @35"});
    w.Run(1.2f);
    EXPECT_EQ(w.Labels().size(), 1u);
    w.Run(0.1f);
    EXPECT_TRUE(w.Labels().empty());  // gone 1.5 s after it was shown
    w.Swing(pickaxe, 1);
    EXPECT_EQ(w.Labels().size(), 1u);
}

TEST(DamageDealer, AnyPlayerWeaponHurtsEnemiesByTheSwordLevel) {
    struct Case {
        ToolType tool;
        int requiredLevel;
        float health;
        std::vector<std::string> labels;
    };
    // The striking tool sets the damage: 50 - 9 = 41 with the sword, 50 - 5 = 45 with the axe. In
    // the last case level 3 is asked of a sword at level 1, and the label still names the axe that
    // struck.
    const Case cases[] = {
        {ToolType::Sword, 1, 41, {}},
        {ToolType::Axe, 1, 45, {}},  // the axe's damage, the sword's level
        {ToolType::Axe, 3, 50, {"Level 3 Axe Needed @35"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.tool));
        WeaponWorld w;
        Enemy& enemy = w.MakeEnemy({0, 0, 3}, EnemyAttackType::Fists, c.requiredLevel);
        DamageDealer& weapon = w.Weapon(c.tool, DestructibleType::Tree, {0, 2, 3});
        w.scene.Tick(0.1f);
        w.Swing(weapon, 2);
        EXPECT_EQ(enemy.currHP(), c.health);
        EXPECT_EQ(w.Labels(), c.labels);
    }
}

// Every tool has its own level here, so a check against the wrong one shows: a rock asks the
// pickaxe, a tree the axe, an enemy the sword, whichever tool strikes it.
TEST(DamageDealer, EachTargetIsCheckedAgainstItsOwnToolLevel) {
    enum class Target { Rock, Tree, Enemy };
    struct Case {
        const char* name;
        ToolType tool;
        Target target;
        int requiredLevel;
        float health;
        std::vector<std::string> labels;
    };
    // An equal level is enough, one above is refused. The pickaxe is only level 3 but may strike
    // an enemy that asks for 4, because the sword is level 4; the damage is still the pickaxe's,
    // 50 - 7 = 43.
    const Case cases[] = {
        {"rock at the pickaxe level", ToolType::Pickaxe, Target::Rock, 3, 23, {}},
        {"rock above the pickaxe level", ToolType::Pickaxe, Target::Rock, 4, 30, {"Level 4 Pickaxe Needed @35"}},
        {"tree at the axe level", ToolType::Axe, Target::Tree, 2, 25, {}},
        {"tree above the axe level", ToolType::Axe, Target::Tree, 3, 30, {"Level 3 Axe Needed @35"}},
        {"enemy at the sword level", ToolType::Pickaxe, Target::Enemy, 4, 43, {}},
        {"enemy above the sword level", ToolType::Pickaxe, Target::Enemy, 5, 50, {"Level 5 Pickaxe Needed @35"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeaponWorld w;
        w.avatar->playerData = {1, 3, 2, 5, 3, 7, 4, 9};
        // The node kind follows the tool, so a refused hit can only come from the level.
        const DestructibleType kind = c.tool == ToolType::Axe ? DestructibleType::Tree : DestructibleType::Rock;
        DestructibleObject* node = nullptr;
        Enemy* enemy = nullptr;
        if (c.target == Target::Enemy) {
            enemy = &w.MakeEnemy({0, 0, 3}, EnemyAttackType::Fists, c.requiredLevel);
        } else {
            node = &w.Node(c.target == Target::Rock ? DestructibleType::Rock : DestructibleType::Tree, {0, 0, 3});
            node->requiredLevel = c.requiredLevel;
        }
        DamageDealer& weapon = w.Weapon(c.tool, kind, {0, 2, 3});
        w.scene.Tick(0.1f);
        w.Swing(weapon, 2);
        EXPECT_EQ(node ? node->currentHealth() : enemy->currHP(), c.health);
        EXPECT_EQ(w.Labels(), c.labels);
    }
}

TEST(DamageDealer, EnemyFistsHurtThePlayerOncePerSwingWhileInsideTheirSphere) {
    WeaponWorld w;
    Enemy& enemy = w.MakeEnemy({0, 0, 1.2f}, EnemyAttackType::Fists);
    DamageDealer& fist = w.EnemyWeapon(enemy, {0, 0, 1.2f}, 1);
    w.scene.Tick(0.1f);
    w.Swing(fist, 3);
    EXPECT_EQ(w.avatar->currHP(), 96);
    w.Swing(fist, 1);
    EXPECT_EQ(w.avatar->currHP(), 92);
    // The fist hangs on the enemy and stays where it was, so this takes the player out of its
    // reach.
    w.player->transform().SetPosition({0, 0, -5});
    w.Swing(fist, 2);
    EXPECT_EQ(w.avatar->currHP(), 92);
}

TEST(DamageDealer, MeleeEnemyWeaponStrikesAlongItsRay) {
    WeaponWorld w;
    Enemy& enemy = w.MakeEnemy({0, 0, 2}, EnemyAttackType::Melee);
    // The club hangs right above the avatar while its enemy stands 2 away, so the hit depends on
    // the weapon's own place and ray.
    DamageDealer& club = w.EnemyWeapon(enemy, {0, 2, 0}, 2);
    w.scene.Tick(0.1f);
    w.Swing(club, 3);
    EXPECT_EQ(w.avatar->currHP(), 96);
    EXPECT_EQ(club.weaponDamage(), 4);
}

TEST(DamageDealer, WeaponWithoutAnOwnerLogsOnceAndDealsNothing) {
    WeaponWorld w;
    DestructibleObject& rock = w.Node(DestructibleType::Rock, {0, 0, 3});
    GameObject& loose = w.scene.CreateObject("LoosePickaxe");
    DamageDealer& pickaxe = w.Weapon(ToolType::Pickaxe, DestructibleType::Rock, {0, 2, 3}, &loose);
    // Created before the first tick, so that a message logged as early as that tick is counted
    // too.
    LogCapture log;
    w.scene.Tick(0.1f);
    w.Swing(pickaxe, 3);
    w.Swing(pickaxe, 3);
    EXPECT_EQ(rock.currentHealth(), 30);
    EXPECT_EQ(log.Count("DamageDealer on Pickaxe: a Player weapon needs a Player on its object or above it; it deals no damage"), 1);
}

TEST(DamageDealer, AvatarSwingEventsReachOnlyTheShownTool) {
    WeaponWorld w;
    DamageDealer& axe = w.Weapon(ToolType::Axe, DestructibleType::Tree, {0, 2, 3});
    DamageDealer& pickaxe = w.Weapon(ToolType::Pickaxe, DestructibleType::Rock, {0, 2, 3});
    w.scene.Tick(0.1f);
    // Both tools hang under the avatar, the axe first. With the axe hidden, the avatar's calls
    // must pass it over and reach the pickaxe.
    axe.gameObject().SetActive(false);
    w.avatar->StartDealDamage();
    EXPECT_FALSE(axe.canDealDamage());
    EXPECT_TRUE(pickaxe.canDealDamage());
    w.avatar->EndDealDamage();
    EXPECT_FALSE(pickaxe.canDealDamage());

    pickaxe.gameObject().SetActive(false);
    w.avatar->StartDealDamage();  // no tool shown: nothing to reach
    EXPECT_FALSE(axe.canDealDamage());
    EXPECT_FALSE(pickaxe.canDealDamage());
}
