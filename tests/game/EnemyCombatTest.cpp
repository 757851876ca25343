// An enemy's weapons reached through its clip events, and the kill reported to the quests.
#include <gtest/gtest.h>

#include "DamageDealer.h"
#include "EnemyRig.h"
#include "QuestRig.h"

using namespace isles;
using namespace combat_test;

namespace {

// Hangs an enemy weapon on its owner. The position is local, so the weapon moves with the enemy,
// and the mask lets it strike only the player's layer.
DamageDealer& Weapon(Scene& scene, Enemy& owner, const char* name, Vec3 local, float length) {
    GameObject& go = scene.CreateObject(name, &owner.transform());
    go.transform().SetLocalPosition(local);
    auto& weapon = go.AddComponent<DamageDealer>();
    weapon.dealerType = DamageDealerType::Enemy;
    weapon.objectLayer = LayerMask::Layer(kPlayerLayer);
    weapon.weaponLength = length;
    return weapon;
}

// A half-second attack loop whose blow lasts from 0.1 to 0.3.
AnimatorController AttackLoop() {
    AnimatorController c = EnemyController();
    // A reference into the controller copy, so the changes below are part of what is returned.
    AnimClip& clip = c.states[0].clip;
    clip.length = 0.5f;
    clip.events = {{0.1f, "StartDealDamage", ""}, {0.3f, "EndDealDamage", ""}};
    return c;
}

TEST(EnemyWeapons, SwingEventsReachTheFirstActiveWeaponOnly) {
    CombatRig rig({30, 1, 0});
    Enemy& e = AddEnemy(rig.scene, {});
    e.StartDealDamage();  // no weapon yet: nothing happens
    DamageDealer& spare = Weapon(rig.scene, e, "Spare", {}, 1);
    DamageDealer& fist = Weapon(rig.scene, e, "Fist", {}, 1);
    // The spare was added first, so the swing reaches the fist only if inactive weapons are passed
    // over.
    spare.gameObject().SetActive(false);
    rig.Run(0.1f);
    e.StartDealDamage();
    EXPECT_TRUE(fist.canDealDamage());
    EXPECT_FALSE(spare.canDealDamage());
    e.EndDealDamage();
    EXPECT_FALSE(fist.canDealDamage());
}

TEST(EnemyWeapons, FistsHurtThePlayerOncePerSwingOfTheAttackClip) {
    CombatRig rig({1, 1, 0});
    Enemy& e = AddEnemy(rig.scene, {});
    e.GetComponent<Animator>()->SetController(AttackLoop());
    Weapon(rig.scene, e, "Fist", {0.5f, 1, 0}, 1);
    // The first blow opens at 0.1 s, and the player loses 5 once although the blow is still open
    // at 0.2 s. The next 0.5 s lead to 0.7 s; the clip has started over and its second blow opened
    // at 0.6 s, so 95 falls to 90.
    rig.Run(0.2f, 0.05f);
    EXPECT_EQ(rig.player->currHP(), 95);
    rig.Run(0.5f, 0.05f);
    EXPECT_EQ(rig.player->currHP(), 90);
}

// The weapon strikes along its negative up axis: turned -90° about x it points ahead.
TEST(EnemyWeapons, MeleeAndRangedWeaponsHurtThePlayerAlongTheirRay) {
    for (EnemyAttackType attack : {EnemyAttackType::Melee, EnemyAttackType::Ranged}) {
        CombatRig rig({0, 1, 3});
        Enemy& e = AddEnemy(rig.scene, {}, {.attackType = attack});
        // A length of 4 reaches the player at distance 3 but not at 6, where the second swing must
        // leave the health at 95.
        DamageDealer& blade = Weapon(rig.scene, e, "Blade", {0, 1, 0}, 4);
        blade.transform().SetLocalEulerAngles({-90, 0, 0});
        rig.Run(0.1f, 0.05f);
        e.StartDealDamage();
        rig.Run(0.2f, 0.05f);
        e.EndDealDamage();
        EXPECT_EQ(rig.player->currHP(), 95) << EnumName(attack);
        rig.playerGo->transform().SetPosition({0, 1, 6});  // out of reach
        e.StartDealDamage();
        rig.Run(0.2f, 0.05f);
        EXPECT_EQ(rig.player->currHP(), 95) << EnumName(attack);
    }
}

TEST(EnemyKill, AdvancesTheDefeatSideQuestsOfItsKindAndTheCurrentMainQuest) {
    using namespace game_test;
    QuestRig rig;
    NameLayers(rig.scene);
    AddPlayer(rig.scene, {30, 0, 0});
    ResourceSystem& inventory = Inventory(rig.scene);
    rig.BuildAll({MakeQuest("Hunt", {Goals({}, {}, {}, {Defeat(EnemyType::Skeleton, 2)})})}, 2);
    const auto& side = rig.quests->activeQuests();
    // Overwrites the quests in place, so the manager keeps the same objects but nothing of their
    // earlier goals can affect the counts.
    for (auto& q : side) *q = SideQuest{};
    side[0]->objectiveType = ObjectiveType::Defeat;
    side[0]->enemyType = EnemyType::Skeleton;
    side[1]->objectiveType = ObjectiveType::Defeat;
    side[1]->enemyType = EnemyType::Golem;

    Enemy& skeleton = AddEnemy(rig.scene, {});
    rig.Run(0.1f);
    // Read before the killing blow, while the skeleton is certain to exist, and compared with the
    // stone in the inventory afterwards.
    int reward = skeleton.rewardAmount();
    // One kill advances the skeleton side quest and leaves the golem one at 0. The main quest asks
    // for two skeletons, so it stays current and its progress of 1 can still be read.
    skeleton.TakeDamage(100);
    rig.Run(0.1f);
    EXPECT_EQ(side[0]->currentProgress, 1);
    EXPECT_EQ(side[1]->currentProgress, 0);
    EXPECT_EQ(rig.quests->currentQuest()->objectives[0].enemyGoals[0].currentAmount, 1);
    EXPECT_EQ(inventory.GetResourceAmount(ResourceType::Stone), reward);
}

}  // namespace
