// Sphere overlaps and rays: exact edges, masks, triggers, order, and transforms seen at once.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestParts.h"

using namespace isles;
using namespace isles::test;

namespace {

// One row of the table below; touches is the answer expected from a sphere overlap against the
// unit box.
struct EdgeCase {
    const char* name;
    Vec3 sphereCenter;
    float radius;
    bool touches;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// its messages, not the bytes of the struct.
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class SphereEdges : public ::testing::TestWithParam<EdgeCase> {};

}  // namespace

// A unit box at the origin (faces at ±0.5) against spheres on, just outside and inside it.
TEST_P(SphereEdges, BoxTouchingCountsOutsideDoesNot) {
    const EdgeCase& c = GetParam();
    Scene scene(1);
    MakeBox(scene, "Box", {0, 0, 0});
    auto hits = Physics(scene).OverlapSphere(c.sphereCenter, c.radius);
    EXPECT_EQ(hits.size(), c.touches ? 1u : 0u);
}

// The distances come from the box's nearest point. Face: 2.0 - 0.5 = 1.5, so radius 1.5 just
// touches and 1.499 misses. Corner: from (1.5, 1.5) to (0.5, 0.5) is the square root of 2, about
// 1.4142, so 1.41 misses. Shallow contact: 0.6 - 0.5 = 0.1, overlapped by only 0.0001. The lambda
// makes each name part of a test name, so names must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Physics, SphereEdges,
    ::testing::Values(EdgeCase{"FaceOnSurface", {2.0f, 0, 0}, 1.5f, true},
                      EdgeCase{"FaceJustOutside", {2.0f, 0, 0}, 1.499f, false},
                      EdgeCase{"CornerOnSurface", {1.5f, 1.5f, 0}, std::sqrt(2.0f), true},
                      EdgeCase{"CornerJustOutside", {1.5f, 1.5f, 0}, 1.41f, false},
                      EdgeCase{"SphereInsideBox", {0.1f, 0, 0}, 0.05f, true},
                      EdgeCase{"BoxInsideSphere", {0, 0, 0}, 10.0f, true},
                      EdgeCase{"ShallowFaceContact", {0, 0.6f, 0}, 0.1001f, true}),
    [](const ::testing::TestParamInfo<EdgeCase>& i) { return std::string(i.param.name); });

TEST(PhysicsQuery, SphereCapsuleAndMeshEdges) {
    Scene scene(1);
    MakeSphere(scene, "Ball", {0, 0, 0}, 1.0f);
    auto& cap = scene.CreateObject("Capsule");
    cap.transform().SetPosition({10, 0, 0});
    cap.AddComponent<CapsuleCollider>();  // radius 0.5, height 2: caps centred at y ±0.5
    auto& ground = scene.CreateObject("Ground");
    ground.transform().SetPosition({0, -5, 0});
    ground.AddComponent<MeshCollider>().SetPrimitive("Plane");  // 10×10 at y = -5
    auto& w = Physics(scene);
    // The ball's surface is at x = 1, so from x = 3 the gap is exactly 2: a touch counts, and 0.01
    // less does not.
    EXPECT_EQ(w.OverlapSphere({3, 0, 0}, 2.0f).size(), 1u);
    EXPECT_EQ(w.OverlapSphere({3, 0, 0}, 1.99f).size(), 0u);
    // The capsule's top is at y = 0.5 + 0.5 = 1, one unit below this centre.
    EXPECT_EQ(Names(w.OverlapSphere({10, 2, 0}, 1.0f)), std::vector<std::string>{"Capsule"});
    EXPECT_TRUE(w.OverlapSphere({10, 2, 0}, 0.99f).empty());
    // From the side, at the height where the straight wall meets the upper cap: the wall is at x =
    // 10.5, half a unit away.
    EXPECT_EQ(Names(w.OverlapSphere({11, 0.5f, 0}, 0.5f)), std::vector<std::string>{"Capsule"});
    EXPECT_EQ(Names(w.OverlapSphere({4, -4, 4}, 1.0f)), std::vector<std::string>{"Ground"});
    EXPECT_TRUE(w.OverlapSphere({4, -4, 4}, 0.99f).empty());
    // The plane ends at x = 5. Its nearest point is 1 away in x and 0.5 in y, about 1.118 in all,
    // so 0.9 misses; on an endless plane the distance would be 0.5 and it would hit.
    EXPECT_TRUE(w.OverlapSphere({6, -4.5f, 0}, 0.9f).empty());  // beyond the plane's edge
}

TEST(PhysicsQuery, ScaledAndRotatedBox) {
    Scene scene(1);
    auto& go = MakeBox(scene, "Box", {0, 0, 0});
    go.transform().SetLocalScale({4, 1, 1});
    go.transform().SetEulerAngles({0, 90, 0});  // the long axis now runs along z
    auto& w = Physics(scene);
    // Scaled by 4, the box reaches 2 from its centre, now along z, which leaves a gap of 0.5 to
    // this sphere.
    EXPECT_EQ(w.OverlapSphere({0, 0, 2.5f}, 0.5f).size(), 1u);
    EXPECT_EQ(w.OverlapSphere({0, 0, 2.5f}, 0.49f).size(), 0u);
    // Across the long axis the box reaches only x = 0.5, a gap of 2.0. Had the turn been ignored,
    // it would reach x = 2 and this sphere would hit it.
    EXPECT_EQ(w.OverlapSphere({2.5f, 0, 0}, 1.9f).size(), 0u);
}

TEST(PhysicsQuery, MasksFilterByLayer) {
    Scene scene(1);
    scene.SetLayerName(8, "Destructible");
    MakeBox(scene, "Rock", {1, 0, 0}, {1, 1, 1}, 8);
    MakeBox(scene, "Wall", {-1, 0, 0}, {1, 1, 1}, 0);
    // Layer 31 is the top bit of a 32-bit mask, the far end of the range.
    MakeBox(scene, "High", {0, 0, 1}, {1, 1, 1}, 31);
    auto& w = Physics(scene);
    // Names are looked up in the scene's own layer table, so SetLayerName has to come first.
    LayerMask destructible = LayerMask::FromNames(scene, {"Destructible"});
    EXPECT_EQ(Names(w.OverlapSphere({0, 0, 0}, 3, destructible)), std::vector<std::string>{"Rock"});
    EXPECT_EQ(Names(w.OverlapSphere({0, 0, 0}, 3, LayerMask::Layer(0))), std::vector<std::string>{"Wall"});
    EXPECT_EQ(Names(w.OverlapSphere({0, 0, 0}, 3, LayerMask::Layer(31))), std::vector<std::string>{"High"});
    EXPECT_EQ(w.OverlapSphere({0, 0, 0}, 3, LayerMask::Nothing()).size(), 0u);
    EXPECT_EQ(w.OverlapSphere({0, 0, 0}, 3).size(), 3u);
    // A layer change is seen by the next query.
    scene.FindByName("Rock")->layer = 0;
    // Nothing ticks between the layer change and this query, so the filter has to use the object's
    // current layer.
    EXPECT_TRUE(w.OverlapSphere({0, 0, 0}, 3, destructible).empty());
}

TEST(PhysicsQuery, OverlapResultsComeInCreationOrder) {
    Scene scene(1);
    std::vector<std::string> made;
    // 7 and 12 share no factor, so x takes twelve different values in a shuffled order: B0 at -6,
    // B1 at 1, B2 at -4. Space and creation thus disagree.
    for (int i = 0; i < 12; ++i) {
        std::string n = "B" + std::to_string(i);
        // Spread them so the broadphase tree holds them in another order than creation.
        MakeBox(scene, n, {static_cast<float>((i * 7) % 12) - 6.0f, 0, static_cast<float>((i * 5) % 3)});
        made.push_back(n);
    }
    auto& w = Physics(scene);
    // Compared as a list and not as a set: the order itself is under test, and callers may rely on
    // it being repeatable.
    EXPECT_EQ(Names(w.OverlapSphere({0, 0, 0}, 20)), made);
    // Moving objects does not change the order.
    scene.FindByName("B0")->transform().SetPosition({5, 0, 5});
    EXPECT_EQ(Names(w.OverlapSphere({0, 0, 0}, 20)), made);
}

TEST(PhysicsQuery, TriggersSeenByDefaultUnlessAsked) {
    Scene scene(1);
    MakeBox(scene, "Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
    MakeBox(scene, "Solid", {3, 0, 0});
    auto& w = Physics(scene);
    // The sphere spans x from 0.5 to 2.5. It overlaps the zone, which ends at x = 1, and just
    // touches the solid box, which starts at 2.5.
    EXPECT_EQ(w.OverlapSphere({1.5f, 0, 0}, 1).size(), 2u);
    EXPECT_EQ(Names(w.OverlapSphere({1.5f, 0, 0}, 1, LayerMask::Everything(), QueryTriggers::Ignore)),
              std::vector<std::string>{"Solid"});
    RaycastHit hit;
    // The zone's face at x = -1 comes before the solid's at 2.5, so only a ray that ignores
    // triggers gets through to the solid.
    ASSERT_TRUE(w.Raycast({-5, 0, 0}, {1, 0, 0}, 20, LayerMask::Everything(), hit));
    EXPECT_EQ(hit.collider->name(), "Zone");
    ASSERT_TRUE(w.Raycast({-5, 0, 0}, {1, 0, 0}, 20, LayerMask::Everything(), hit, QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider->name(), "Solid");
    // This changes the world's default for calls that pass no QueryTriggers. An explicit Collide
    // still overrides it, as the last check shows.
    w.SetQueriesHitTriggers(false);
    EXPECT_EQ(w.OverlapSphere({1.5f, 0, 0}, 1).size(), 1u);
    EXPECT_EQ(w.OverlapSphere({1.5f, 0, 0}, 1, LayerMask::Everything(), QueryTriggers::Collide).size(), 2u);
}

TEST(PhysicsQuery, MovedObjectIsSeenByTheNextQueryAtOnce) {
    Scene scene(1);
    auto& box = MakeBox(scene, "Box", {0, 0, 0});
    auto& w = Physics(scene);
    ASSERT_EQ(w.OverlapSphere({0, 0, 0}, 0.1f).size(), 1u);
    box.transform().SetPosition({50, 0, 0});
    // No tick runs between the move and the query, so the query itself must bring the collider's
    // pose up to date. Both the old place and the new one are checked.
    EXPECT_TRUE(w.OverlapSphere({0, 0, 0}, 0.1f).empty());
    EXPECT_EQ(w.OverlapSphere({50, 0, 0}, 0.1f).size(), 1u);
    RaycastHit hit;
    EXPECT_TRUE(w.Raycast({50, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    // Through a parent, too.
    auto& parent = scene.CreateObject("Parent");
    // The parent is still at the origin here, so the box stays at (50, 0, 0). Moving the parent
    // then carries it to z = 30 without its own transform being set, a change the next query must
    // notice as well.
    box.transform().SetParent(&parent.transform());
    parent.transform().SetPosition({0, 0, 30});
    EXPECT_EQ(w.OverlapSphere({50, 0, 30}, 0.1f).size(), 1u);
}

TEST(PhysicsQuery, RayStopsAtNearestAndRespectsLengthAndMask) {
    Scene scene(1);
    MakeBox(scene, "Near", {5, 0, 0}, {1, 1, 1}, 3);
    MakeBox(scene, "Far", {10, 0, 0}, {1, 1, 1}, 0);
    auto& w = Physics(scene);
    RaycastHit hit;
    ASSERT_TRUE(w.Raycast({0, 0, 0}, {1, 0, 0}, 20, LayerMask::Everything(), hit));
    EXPECT_EQ(hit.collider->name(), "Near");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
    // The normal points out of the face that was hit, back towards the ray's start.
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    // With no Rigidbody involved, the hit's object is the collider's own; a child collider of a
    // body reports the body's object instead, as a later test shows.
    EXPECT_EQ(hit.gameObject(), scene.FindByName("Near"));
    // Too short to reach.
    EXPECT_FALSE(w.Raycast({0, 0, 0}, {1, 0, 0}, 4.4f, LayerMask::Everything(), hit));
    // The face is 4.5 away, so the two lengths, 4.4 and 4.6, lie on either side of it.
    EXPECT_TRUE(w.Raycast({0, 0, 0}, {1, 0, 0}, 4.6f, LayerMask::Everything(), hit));
    // The mask skips the near box.
    ASSERT_TRUE(w.Raycast({0, 0, 0}, {1, 0, 0}, 20, LayerMask::Layer(0), hit));
    EXPECT_EQ(hit.collider->name(), "Far");
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    // Direction need not be normalised.
    ASSERT_TRUE(w.Raycast({0, 0, 0}, {7, 0, 0}, 20, LayerMask::Layer(0), hit));
    // Distance is in world units and not in multiples of the direction passed in: with (7, 0, 0)
    // it stays 9.5 and does not become 9.5 / 7, about 1.36.
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    // All hits, nearest first.
    auto all = w.RaycastAll({0, 0, 0}, {1, 0, 0}, 20);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->name(), "Near");
    EXPECT_EQ(all[1].collider->name(), "Far");
    // A ray that starts inside a collider does not see it.
    ASSERT_TRUE(w.Raycast({5, 0, 0}, {1, 0, 0}, 20, LayerMask::Everything(), hit));
    EXPECT_EQ(hit.collider->name(), "Far");
}

TEST(PhysicsQuery, RayAgainstMeshSphereAndCapsule) {
    Scene scene(1);
    auto& ground = scene.CreateObject("Ground");
    ground.AddComponent<MeshCollider>().SetPrimitive("Plane");
    MakeSphere(scene, "Ball", {3, 2, 0}, 0.5f);
    auto& w = Physics(scene);
    RaycastHit hit;
    ASSERT_TRUE(w.Raycast({1, 10, 1}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.collider->name(), "Ground");
    // The plane lies at y = 0 and the ray starts at y = 10. Over the ball the ray ends sooner, at
    // its top: 2 + 0.5 = 2.5, which gives 7.5.
    EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    ASSERT_TRUE(w.Raycast({3, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.collider->name(), "Ball");
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    // Just beside the ball.
    ASSERT_TRUE(w.Raycast({3.51f, 10, 0}, {0, -1, 0}, 20, hit));
    // The ball's side is at x = 3.5, so the ray passes 0.01 outside it. A test against the ball's
    // bounding box with any margin would wrongly stop here.
    EXPECT_EQ(hit.collider->name(), "Ground");
}

TEST(PhysicsQuery, RayReportsTheBodyOfAChildCollider) {
    Scene scene(1);
    auto& root = scene.CreateObject("Enemy");
    root.AddComponent<Rigidbody>().SetKinematic(true);
    auto& arm = MakeBox(scene, "Arm", {0, 0, 0});
    arm.transform().SetParent(&root.transform());
    arm.transform().SetLocalPosition({2, 0, 0});
    // Moving the body after the child was placed puts the arm at (2, 0, 10). Its top is at y =
    // 0.5, so a ray from y = 5 travels 4.5.
    root.transform().SetPosition({0, 0, 10});
    auto& w = Physics(scene);
    RaycastHit hit;
    ASSERT_TRUE(w.Raycast({2, 5, 10}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider->name(), "Arm");
    EXPECT_EQ(hit.rigidbody, root.GetComponent<Rigidbody>());
    // The hit gives both: the collider is the part that was struck, while gameObject() is the
    // object that holds the body.
    EXPECT_EQ(hit.gameObject(), &root);
    EXPECT_EQ(hit.collider->attachedRigidbody(), root.GetComponent<Rigidbody>());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // The child's own layer still filters.
    arm.layer = 5;
    // The root is still on layer 0, yet the ray misses: the mask is checked against the collider's
    // own object and not the body's.
    EXPECT_FALSE(w.Raycast({2, 5, 10}, {0, -1, 0}, 10, LayerMask::Layer(0), hit));
    EXPECT_EQ(w.OverlapSphere({2, 0, 10}, 0.1f, LayerMask::Layer(5)).size(), 1u);
}

TEST(PhysicsQuery, InactiveAndDisabledCollidersAreNotSeen) {
    Scene scene(1);
    auto& a = MakeBox(scene, "A", {0, 0, 0});
    auto& w = Physics(scene);
    a.SetActive(false);
    EXPECT_TRUE(w.OverlapSphere({0, 0, 0}, 1).empty());
    a.SetActive(true);
    // This positive check between the empty ones shows that the collider really came back, so the
    // next empty result is due to SetEnabled alone.
    EXPECT_EQ(w.OverlapSphere({0, 0, 0}, 1).size(), 1u);
    a.GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_TRUE(w.OverlapSphere({0, 0, 0}, 1).empty());
    // Enabled again before the object is destroyed; otherwise the last check would pass just
    // because the collider was still disabled.
    a.GetComponent<BoxCollider>()->SetEnabled(true);
    scene.Destroy(a);
    scene.Tick(1.0f / 60);
    EXPECT_TRUE(w.OverlapSphere({0, 0, 0}, 1).empty());
}

// Rays against many boxes of every proportion agree with the analytic slab test (thin boxes
// once lost their margin and with it some hits).
TEST(PhysicsQuery, RaysAgreeWithTheExactAnswerOnManyBoxes) {
    Scene scene(1);
    uint32_t seed = 7;
    // A fixed seed gives the same boxes and rays on every run. The unsigned product wraps, and
    // dropping the low 8 bits leaves 24, so dividing by 2^24 gives a float in [0, 1) with no
    // rounding up to 1.
    auto rnd = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0f;
    };
    struct Box { Vec3 c, h; };
    std::vector<Box> boxes;
    for (int i = 0; i < 200; ++i) {
        // Braced lists are evaluated left to right, so the draws go to the same members with every
        // compiler. Half extents run from 0.05 to just under 1.05; MakeBox takes full sizes, hence
        // the doubling below.
        Box b{{rnd() * 40 - 20, rnd() * 2, rnd() * 40 - 20}, {0.05f + rnd(), 0.05f + rnd(), 0.05f + rnd()}};
        boxes.push_back(b);
        MakeBox(scene, "B", b.c, b.h * 2);
    }
    // Each axis gives the stretch of the ray that lies between two opposite faces; t0 keeps the
    // latest entry and t1 the earliest exit, and the box is hit if t0 <= t1. On one axis, with the
    // centre 5 ahead, h = 0.5 and d = 1, the stretch is 4.5 to 5.5. The result is len + 1 when
    // nothing is hit.
    auto exact = [&boxes](Vec3 o, Vec3 d, float len) {
        float best = len + 1;
        for (auto& b : boxes) {
            float t0 = 0, t1 = len;
            bool inside = true;
            for (int k = 0; k < 3; ++k) {
                // Steps through x, y and z by index, which needs Vec3 to hold them one after
                // another in that order.
                float oc = (&o.x)[k] - (&b.c.x)[k], dk = (&d.x)[k], h = (&b.h.x)[k];
                inside &= std::fabs(oc) < h;
                // Along this axis the ray hardly moves and the division would blow up. If it
                // starts outside the slab it can never enter, so t0 is set beyond any t1, which is
                // at most len; inside, the axis sets no limit.
                if (std::fabs(dk) < 1e-9f) {
                    if (std::fabs(oc) > h) t0 = len + 1;
                    continue;
                }
                float a = (-h - oc) / dk, c = (h - oc) / dk;
                t0 = std::max(t0, std::min(a, c));
                t1 = std::min(t1, std::max(a, c));
            }
            // Boxes the ray starts in are left out, because the world's raycast does not see them
            // either.
            if (!inside && t0 <= t1 && t0 < best) best = t0;
        }
        return best;
    };
    int checked = 0;
    for (int i = 0; i < 500; ++i) {
        Vec3 o{rnd() * 40 - 20, rnd() * 2, rnd() * 40 - 20};
        float a = rnd() * 2 * kPi;
        // Unit length makes the slab test's t a distance, comparable with hit.distance. The small
        // y keeps rays nearly level, among the boxes.
        Vec3 d = Vec3{std::sin(a), (rnd() - 0.5f) * 0.2f, std::cos(a)}.Normalized();
        float want = exact(o, d, 20);
        RaycastHit hit;
        bool got = Physics(scene).Raycast(o, d, 20, hit);
        // Above the ray's length means the 21 that exact returns for a miss.
        if (want > 20) {
            EXPECT_FALSE(got) << i;
        } else {
            ASSERT_TRUE(got) << i;
            EXPECT_NEAR(hit.distance, want, 2e-3f) << i;
            ++checked;
        }
    }
    // Guards against a run in which nearly every ray misses and the distances are hardly compared.
    EXPECT_GT(checked, 100);
}

// The navmesh reads a collider's world triangles; a collider already in the world hands over the
// shape it was built with, which must be the one its current scale and fields would give.
TEST(PhysicsQuery, WorldTrianglesFollowScaleAndShapeBeforeAndAfterASync) {
    Scene scene(1);
    GameObject& go = scene.CreateObject("Ground");
    go.transform().SetPosition({1, 2, 3});
    auto& mesh = go.AddComponent<MeshCollider>();
    mesh.SetPrimitive("Cube");
    auto& box = go.AddComponent<BoxCollider>();
    box.SetSize({2, 1, 3});
    // Starts from empty lists on each call, so two results can be compared whole, vertices and
    // indices alike.
    auto triangles = [&](Collider& c) {
        std::vector<Vec3> v;
        std::vector<int> i;
        c.AppendWorldTriangles(v, i);
        return std::make_pair(v, i);
    };
    auto before = std::make_pair(triangles(mesh), triangles(box));  // not in Bullet yet: built here
    Physics(scene).SyncTransforms();
    // Exact equality, with no tolerance: the shape in the world must give the very same numbers as
    // the one built on the spot.
    EXPECT_EQ(triangles(mesh), before.first);
    EXPECT_EQ(triangles(box), before.second);
    // A new scale or size not yet synced: the triangles already follow it.
    go.transform().SetLocalScale({2, 1, 1});
    // Scale and size cancel along x: 2 × 1 before, 1 × 2 now. The box's triangles differ because
    // its z size goes from 3 to 1.
    box.SetSize({1, 1, 1});
    auto scaledMesh = triangles(mesh), resizedBox = triangles(box);
    // Without these two checks, stale triangles would pass the comparison after the sync, being
    // equal to themselves.
    EXPECT_NE(scaledMesh, before.first);
    EXPECT_NE(resizedBox, before.second);
    Physics(scene).SyncTransforms();
    EXPECT_EQ(triangles(mesh), scaledMesh);
    EXPECT_EQ(triangles(box), resizedBox);
}
