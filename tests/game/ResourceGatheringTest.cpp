/*
 * Places trees, rocks, enemies and walls around a player and checks which target the periodic
 * search picks and which tool appears. A target has to be within the radius, strictly inside the
 * view cone and not hidden by a wall; the nearest one left decides the tool. The search runs on
 * game time, so the tests set up the world first and then step frames until a search is due. The
 * last test checks the angle helper by itself.
 */
#include <gtest/gtest.h>

#include "Enemy.h"
#include "GatheringWorld.h"
#include "ResourceGathering.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"

using namespace isles;
using namespace gathering_test;

namespace {

// EnemyNode: a node of kind Enemy that also carries an enemy component.
enum class Kind { Rock, Tree, Enemy, EnemyNode };

// The player at the origin facing +z with a 10-unit, 90-degree view and its three tools.
struct FinderWorld : GatheringWorld {
    ResourceGathering* finder = nullptr;
    GameObject* tools = nullptr;

    // Tools hang below one parent under the player, so switching that parent off hides all three.
    // A view of 90 degrees reaches 45 to each side of +z.
    FinderWorld() {
        tools = &scene.CreateObject("Tools", &player->transform());
        finder = &player->AddComponent<ResourceGathering>();
        finder->tools = tools;
        finder->axe = &scene.CreateObject("Axe", &tools->transform());
        finder->pickaxe = &scene.CreateObject("Pickaxe", &tools->transform());
        finder->sword = &scene.CreateObject("Sword", &tools->transform());
        finder->viewRadius = 10;
        finder->viewAngle = 90;
        // Walls are on neither of these layers, so they can block the view but never become
        // targets.
        finder->targetMask = LayerMask::FromBits((1u << kDestructible) | (1u << kEnemyLayer));
        finder->obstacleMask = LayerMask::Layer(kObstacle);
    }

    GameObject& Target(Kind kind, Vec3 at) {
        if (kind == Kind::Rock) return Node(DestructibleType::Rock, at).gameObject();
        if (kind == Kind::Tree) return Node(DestructibleType::Tree, at).gameObject();
        if (kind == Kind::EnemyNode) {
            GameObject& go = Node(DestructibleType::Enemy, at).gameObject();
            go.AddComponent<Enemy>();
            return go;
        }
        // A plain enemy carries no destructible node, so the layer and collider that let the
        // search find it are set by hand.
        GameObject& go = scene.CreateObject("Enemy");
        go.layer = kEnemyLayer;
        go.transform().SetPosition(at);
        go.AddComponent<BoxCollider>();
        go.AddComponent<Enemy>();
        return go;
    }

    GameObject& Wall(Vec3 at, Vec3 size) {
        GameObject& go = scene.CreateObject("Wall");
        go.layer = kObstacle;
        go.transform().SetPosition(at);
        go.AddComponent<BoxCollider>().SetSize(size);
        return go;
    }

    // Names are joined with "+", so two tools shown at once give a text such as "Axe+Sword" and
    // fail the comparison. Checking activeInHierarchy makes a hidden parent count as "none".
    std::string ShownTools() const {
        std::string s;
        for (auto* t : {finder->axe.Get(), finder->pickaxe.Get(), finder->sword.Get()})
            if (t->activeInHierarchy()) s += (s.empty() ? "" : "+") + t->name;
        return s.empty() ? "none" : s;
    }
};

}  // namespace

TEST(ResourceGathering, NearestVisibleTargetShowsTheOneToolThatFitsIt) {
    struct Case {
        const char* name;
        std::vector<std::pair<Kind, Vec3>> targets;  // in creation (query) order
        std::string tool;
        // Index into targets of the one that must be picked.
        int chosen;
    };
    // In the tie, both targets are at the square root of 0.5² + 2², about 2.06, so the choice
    // rests on the order alone.
    const Case cases[] = {
        {"tree nearer than rock", {{Kind::Rock, {0, 0, 3}}, {Kind::Tree, {0, 0, 2}}}, "Axe", 1},
        {"enemy met later but nearer", {{Kind::Rock, {0, 0, 3}}, {Kind::Enemy, {0, 0, 2}}}, "Sword", 1},
        {"rock nearer than enemy", {{Kind::Enemy, {0, 0, 3}}, {Kind::Rock, {0, 0, 2}}}, "Pickaxe", 1},
        {"a tie keeps the first", {{Kind::Tree, {0.5f, 0, 2}}, {Kind::Rock, {-0.5f, 0, 2}}}, "Axe", 0},
        // Taken as a node, not as an enemy: no tool fits a node of kind Enemy.
        {"node of kind Enemy", {{Kind::Rock, {0, 0, 3}}, {Kind::EnemyNode, {0, 0, 2}}}, "none", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FinderWorld w;
        std::vector<GameObject*> made;
        for (auto& [kind, at] : c.targets) made.push_back(&w.Target(kind, at));
        w.Run(0.2f);  // started on the first frame, first search 0.1 s later
        EXPECT_TRUE(w.finder->gathering());
        // This holds for the Enemy node too: the parent of the tools is on although no tool under
        // it is shown.
        EXPECT_TRUE(w.tools->activeSelf());
        EXPECT_EQ(w.ShownTools(), c.tool);
        EXPECT_EQ(w.finder->closestTarget(), made[c.chosen]);
        // A nearer target does not hide the one behind it, because just the obstacle layer blocks
        // the view.
        EXPECT_EQ(w.finder->visibleTargets().size(), c.targets.size());
    }
}

TEST(ResourceGathering, ConeIsStrictAtHalfTheViewAngleAndCountsHeight) {
    struct Case {
        Vec3 at;
        float viewAngle;
        bool seen;
    };
    // The half angle is compared in three dimensions. The point (0, 5, 1) is about 5.1 away,
    // within the radius, but about 79 degrees off +z, well past 45; with height ignored it would
    // lie straight ahead.
    const Case cases[] = {
        {{3, 0, 0}, 180, false},    // exactly at half the angle
        {{3, 0, 0.01f}, 180, true}, // just inside
        {{0, 5, 1}, 90, false},     // far above: outside the cone in three dimensions
        {{0, 0, 3}, 0, false},      // a closed cone sees nothing
        {{0, 0, 11}, 90, false},    // beyond the radius
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << "," << c.at.z << " / " << c.viewAngle);
        FinderWorld w;
        w.finder->viewAngle = c.viewAngle;
        w.Target(Kind::Tree, c.at);
        w.Run(0.2f);
        EXPECT_EQ(w.finder->gathering(), c.seen);
        EXPECT_EQ(w.ShownTools(), c.seen ? "Axe" : "none");
    }
}

TEST(ResourceGathering, WallOnTheObstacleMaskHidesATreeAndTheNextOneInSightIsChosen) {
    FinderWorld w;
    w.Target(Kind::Tree, {0, 0, 2});
    // About 34 degrees off +z, inside the cone. The line of sight crosses z = 1 at x of about
    // 0.67, clear of the wall, which ends at x = 0.5.
    GameObject& far = w.Target(Kind::Tree, {2, 0, 3});
    w.Wall({0, 0, 1}, {1, 2, 0.2f});
    w.Run(0.2f);
    EXPECT_EQ(w.finder->closestTarget(), &far);
    // Stops the test here if the list has another size, so that the index below is valid.
    ASSERT_EQ(w.finder->visibleTargets().size(), 1u);
    EXPECT_EQ(w.finder->visibleTargets()[0].Get(), &far.transform());
}

TEST(ResourceGathering, SearchesEveryTenthOfGameTimeAndNeverWhileFrozen) {
    FinderWorld w;
    GameObject& tree = w.Target(Kind::Tree, {0, 0, 2});
    w.scene.Tick(0.05f);  // starts
    w.scene.Tick(0.05f);
    EXPECT_FALSE(w.finder->gathering());  // the first search comes 0.1 s after start
    w.scene.Tick(0.05f);
    EXPECT_TRUE(w.finder->gathering());

    w.scene.GetTime().timeScale = 0;
    // Fifty units is beyond the radius, so a search run during the freeze would drop the tree.
    tree.transform().SetPosition({0, 0, 50});
    w.Run(1);
    EXPECT_TRUE(w.finder->gathering());
    w.scene.GetTime().timeScale = 1;
    // One search interval after time resumes, the moved tree is noticed.
    w.Run(0.1f);
    EXPECT_FALSE(w.finder->gathering());
    EXPECT_FALSE(w.tools->activeSelf());
    EXPECT_EQ(w.ShownTools(), "none");
    EXPECT_EQ(w.finder->closestTarget(), nullptr);
}

TEST(ResourceGathering, NodeAtZeroHealthDropsOutOfTheSearch) {
    FinderWorld w;
    GameObject& rock = w.Target(Kind::Rock, {0, 0, 2});
    w.Run(0.2f);
    EXPECT_EQ(w.ShownTools(), "Pickaxe");
    // Enough damage to bring the rock to zero health; the next search, at most 0.1 s later, must
    // leave it out.
    rock.GetComponent<DestructibleObject>()->TakeDamage(100);
    w.Run(0.1f);
    EXPECT_FALSE(w.finder->gathering());
    EXPECT_EQ(w.ShownTools(), "none");
}

TEST(ResourceGathering, DirFromAngleAddsTheOwnYawUnlessGlobal) {
    struct Case {
        float angle;
        bool global;
        Vec3 dir;
    };
    // Angles count from +z towards +x, so x is the sine and z the cosine. With a yaw of 90, a
    // local 0 becomes 90 and points to +x, and a local 90 becomes 180 and points to -z.
    const Case cases[] = {{0, true, {0, 0, 1}}, {90, true, {1, 0, 0}}, {-90, true, {-1, 0, 0}},
                          {0, false, {1, 0, 0}}, {90, false, {0, 0, -1}}};
    FinderWorld w;
    w.player->transform().SetEulerAngles({0, 90, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << (c.global ? " global" : " local"));
        // No frame has run in this test, so the result comes from the current transform and does
        // not wait for the component to start.
        Vec3 d = w.finder->DirFromAngle(c.angle, c.global);
        EXPECT_NEAR(d.x, c.dir.x, 1e-5f);
        EXPECT_EQ(d.y, 0);
        EXPECT_NEAR(d.z, c.dir.z, 1e-5f);
    }
}
