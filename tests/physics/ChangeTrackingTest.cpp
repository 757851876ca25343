// The world follows only what moved: every kind of change to a collider's transform or its
// ancestors is seen by the next query, and bodies come and go in any order.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "PhysicsTestParts.h"

using namespace isles;
using namespace isles::test;

namespace {

// Root (0,0,0) → Mid (10,0,0) → Leaf (1,0,0) with a small box; Other at (0,0,50) with nothing on it;
// Side, Mid's sibling, carries a collider of its own.
struct Tree {
    Scene scene{1};
    GameObject& root = scene.CreateObject("Root");
    GameObject& mid = scene.CreateObject("Mid");
    GameObject& leaf = MakeBox(scene, "Leaf", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
    GameObject& other = scene.CreateObject("Other");
    GameObject& side = MakeBox(scene, "Side", {0, 0, -20}, {0.2f, 0.2f, 0.2f});
    Tree() {
        mid.transform().SetParent(&root.transform());
        mid.transform().SetLocalPosition({10, 0, 0});
        leaf.transform().SetParent(&mid.transform());
        leaf.transform().SetLocalPosition({1, 0, 0});
        side.transform().SetParent(&root.transform());
        other.transform().SetPosition({0, 0, 50});
    }
};

struct MoveCase {
    const char* name;
    std::function<void(Tree&)> move;
    Vec3 leafAt;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class TrackedMoves : public ::testing::TestWithParam<MoveCase> {};

}  // namespace

TEST_P(TrackedMoves, TheNextQueryFindsTheColliderWhereItIsNow) {
    Tree t;
    auto& w = Physics(t.scene);
    ASSERT_EQ(Names(w.OverlapSphere({11, 0, 0}, 0.05f)), std::vector<std::string>{"Leaf"});  // synced
    GetParam().move(t);
    EXPECT_EQ(Names(w.OverlapSphere(GetParam().leafAt, 0.05f)), std::vector<std::string>{"Leaf"});
    if (GetParam().leafAt != Vec3(11, 0, 0)) {
        EXPECT_TRUE(w.OverlapSphere({11, 0, 0}, 0.05f).empty());
    }
    RaycastHit hit;
    EXPECT_TRUE(w.Raycast(GetParam().leafAt + Vec3(0, 5, 0), {0, -1, 0}, 10, hit));
}

INSTANTIATE_TEST_SUITE_P(
    Physics, TrackedMoves,
    ::testing::Values(
        MoveCase{"Itself", [](Tree& t) { t.leaf.transform().SetLocalPosition({2, 0, 0}); }, {12, 0, 0}},
        MoveCase{"Grandparent", [](Tree& t) { t.root.transform().SetPosition({0, 3, 0}); }, {11, 3, 0}},
        MoveCase{"GrandparentTurned", [](Tree& t) { t.root.transform().SetEulerAngles({0, 90, 0}); },
                 {0, 0, -11}},
        MoveCase{"ReparentedUnderAnotherObject",
                 [](Tree& t) { t.leaf.transform().SetParent(&t.other.transform(), false); }, {1, 0, 50}},
        MoveCase{"TakenOutOfTheHierarchy", [](Tree& t) { t.leaf.transform().SetParent(nullptr, false); },
                 {1, 0, 0}},
        MoveCase{"SubtreeMovedUnderANewParentThatThenMoves",
                 [](Tree& t) {
                     t.mid.transform().SetParent(&t.other.transform());
                     t.other.transform().SetPosition({0, 0, 60});
                 },
                 {11, 0, 10}},
        MoveCase{"OldParentMovesAfterTheLeafLeft",
                 [](Tree& t) {
                     t.leaf.transform().SetParent(&t.other.transform());
                     t.root.transform().SetPosition({0, 40, 0});
                 },
                 {11, 0, 0}},
        MoveCase{"SiblingWithAColliderDestroyedThenRootMoves",
                 [](Tree& t) {
                     t.scene.Destroy(t.side);
                     t.scene.Tick(0.01f);
                     t.root.transform().SetPosition({0, 0, 5});
                 },
                 {11, 0, 5}}),
    [](const ::testing::TestParamInfo<MoveCase>& i) { return std::string(i.param.name); });

TEST(PhysicsChangeTracking, BodiesComeAndGoInAnyOrder) {
    Scene scene(1);
    MakeBox(scene, "Ground", {0, -0.5f, 0}, {100, 1, 100});
    std::vector<GameObject*> crates;
    auto addCrate = [&](float x) {
        GameObject& c = MakeBox(scene, "Crate", {x, 3, 0});
        c.AddComponent<Rigidbody>();
        crates.push_back(&c);
    };
    for (int i = 0; i < 8; ++i) addCrate(3.0f * i);
    RunFor(scene, 0.1f);
    // Removing most of them (in no particular order) and adding two more.
    for (int i : {6, 0, 2, 7, 4}) {
        scene.Destroy(*crates[static_cast<size_t>(i)]);
        crates[static_cast<size_t>(i)] = nullptr;
    }
    scene.Tick(0.01f);
    addCrate(30);
    addCrate(33);
    crates[1]->GetComponent<Rigidbody>()->SetKinematic(true);
    crates[1]->transform().SetPosition({3, 5, 0});
    RunFor(scene, 3.0f);
    for (GameObject* c : crates) {
        if (!c || c == crates[1]) continue;
        EXPECT_NEAR(c->transform().position().y, 0.5f, 0.02f) << c->transform().position().x;
    }
    EXPECT_EQ(crates[1]->transform().position(), Vec3(3, 5, 0));
    crates[1]->GetComponent<Rigidbody>()->SetKinematic(false);
    RunFor(scene, 3.0f);
    EXPECT_NEAR(crates[1]->transform().position().y, 0.5f, 0.02f);
    EXPECT_EQ(Physics(scene).OverlapSphere({30, 0.5f, 0}, 0.1f).size(), 1u);
}

namespace {

// A ball dropped onto a static ground that grows under it, frame after frame (a tweened scale).
// `refresh` decides how the ground's new scale reaches the physics: as a rescale, or by switching
// the collider off and on, which builds everything afresh.
struct GrowingGround {
    Scene scene{1};
    GameObject& ground = scene.CreateObject("Ground");
    GameObject& ball = MakeSphere(scene, "Ball", {0, 0.7f, 0}, 0.25f);
    Collider* collider = nullptr;

    explicit GrowingGround(ShapeKind kind) {
        switch (kind) {
            case ShapeKind::Box: {
                auto& box = ground.AddComponent<BoxCollider>();
                box.SetSize({4, 0.05f, 4});  // thin: the box's margin follows its thickness
                collider = &box;
                break;
            }
            case ShapeKind::Sphere: {
                auto& sphere = ground.AddComponent<SphereCollider>();
                sphere.SetRadius(0.5f);
                ground.transform().SetPosition({0, -0.5f, 0});
                collider = &sphere;
                break;
            }
            default: {
                auto& capsule = ground.AddComponent<CapsuleCollider>();
                capsule.SetRadius(0.3f);
                capsule.SetHeight(3);
                capsule.SetDirection(CapsuleDirection::X);
                ground.transform().SetPosition({0, -0.3f, 0});
                collider = &capsule;
                break;
            }
        }
        ball.AddComponent<Rigidbody>();
    }

    // The ball's pose after each frame, as raw bits.
    std::vector<float> Run(bool rebuild) {
        std::vector<float> out;
        for (int f = 0; f < 90; ++f) {
            float s = 1.0f + 0.04f * static_cast<float>(f);
            ground.transform().SetLocalScale({1, s, 1});
            if (rebuild) {
                collider->SetEnabled(false);
                collider->SetEnabled(true);
            }
            scene.Tick(1.0f / 60);
            Vec3 p = ball.transform().position();
            Quat q = ball.transform().rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return out;
    }
};

}  // namespace

TEST(PhysicsChangeTracking, ARescaledStaticCollidesExactlyAsOneBuiltAfresh) {
    for (ShapeKind kind : {ShapeKind::Box, ShapeKind::Sphere, ShapeKind::Capsule}) {
        SCOPED_TRACE(static_cast<int>(kind));
        GrowingGround rescaled(kind), fresh(kind);
        std::vector<float> a = rescaled.Run(false), b = fresh.Run(true);
        ASSERT_EQ(a.size(), b.size());
        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
        // The ground really grew under the ball: it ends higher than where it had landed.
        EXPECT_GT(a[a.size() - 6], a[7 * 30 + 1] + 0.03f);
    }
}

// A collider switched on takes over what a removed one left behind (its state, its shape's and
// Bullet object's memory), whatever that one was: a trigger riding a kinematic body, a solid child
// of a dynamic one, a static of another shape. It collides bit for bit like the same collider in
// a world that never had the other.
TEST(PhysicsChangeTracking, AColliderTakingOverALeftOverStateCollidesExactlyAsInAFreshWorld) {
    for (int before = 0; before < 3; ++before) {
        for (ShapeKind kind : {ShapeKind::Box, ShapeKind::Sphere, ShapeKind::Capsule}) {
            SCOPED_TRACE(testing::Message() << "before " << before << ", ground " << static_cast<int>(kind));
            GrowingGround reused(kind), fresh(kind);
            for (GrowingGround* g : {&reused, &fresh}) {
                g->collider->SetEnabled(false);
                if (g == &reused) {
                    // Far from the ball, and gone before the ground comes back.
                    GameObject& other = MakeBox(g->scene, "Other", {40, 0, 0}, {0.5f, 1, 2}, 0, before == 0);
                    if (before < 2) other.AddComponent<Rigidbody>().SetKinematic(before == 0);
                    g->scene.Tick(1.0f / 60);
                    g->scene.Destroy(other);
                } else {
                    g->scene.Tick(1.0f / 60);
                }
                g->scene.Tick(1.0f / 60);
                g->collider->SetEnabled(true);
            }
            std::vector<float> a = reused.Run(false), b = fresh.Run(false);
            ASSERT_EQ(a.size(), b.size());
            EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
        }
    }
}
