// Shape casts and the walkers' collide-and-slide move: walls met head-on, at an angle, turned,
// corners, starting inside something, and what the mask, triggers and the walker's own colliders do.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PhysicsTestParts.h"

using namespace isles;
using namespace isles::test;

namespace {

constexpr float kSkin = 0.02f;
constexpr float kTol = 3e-3f;  // Bullet's sweep stops within a millimetre of a surface

struct Wall {
    Vec3 pos;
    Vec3 size;
    float yaw = 0;  // degrees about y
};

struct SlideCase {
    const char* name;
    std::vector<Wall> walls;
    CastShape shape;
    Vec3 start;
    Vec3 motion;
    Vec3 end;
    bool collided;
    bool blocked;
};

void PrintTo(const SlideCase& c, std::ostream* os) { *os << c.name; }

GameObject& AddWall(Scene& scene, const Wall& w, int i) {
    GameObject& go = MakeBox(scene, "Wall" + std::to_string(i), w.pos, w.size);
    go.transform().SetEulerAngles({0, w.yaw, 0});
    return go;
}

class Slide : public ::testing::TestWithParam<SlideCase> {};

// A wall whose face is at x = 2.5 (and, turned by 45°, one whose face passes through (2.5, 0, 0)).
const Wall kWallX{{3, 0, 0}, {1, 4, 20}};
const Wall kWallZ{{0, 0, 3}, {20, 4, 1}};
const float kS2 = std::sqrt(0.5f);
// Turned 45° about y: its face through (2.5, 0, 0) has the normal (−1, 0, 1)/√2.
const Wall kTurned{{2.5f + 0.5f * kS2, 0, -0.5f * kS2}, {1, 4, 20}, 45};
const CastShape kBall{0.5f, 0};
const CastShape kCapsule{0.5f, 2};
constexpr float kStop = 2.5f - 0.5f - kSkin;  // centre of a 0.5 m ball stopped a skin short of x = 2.5
// The skin is kept along the motion: at an angle the gap to the face is a little smaller.
const float kObliqueStop = 2.0f - kSkin * 0.8f;              // motion (4, 0, 3)
const float kCornerZ = 2.0f - kSkin * 5 / std::sqrt(41.0f);  // motion (4, 0, 5), z wall met first
// Moving +x into the turned wall: it meets the face after 2.5 − 0.5·√2, stops a skin short, and
// the rest of the motion slides along (1, 0, 1)/√2, keeping half of its length in x and z.
const float kTurnedT = 2.5f - 0.5f / kS2 - kSkin;
// A step from y = −1 to −0.4: a capsule's straight side meets it, a 0.3 m ball passes over.
const Wall kLowStep{{3, -0.7f, 0}, {1, 0.6f, 20}};
// An overhang from y = 1 up, its face at x = 0.6: only a tall capsule's upper part reaches it.
const Wall kOverhang{{1.1f, 2, 0}, {1, 2, 20}};

}  // namespace

TEST_P(Slide, EndsWhereTheWallsLetIt) {
    const SlideCase& c = GetParam();
    Scene scene(1);
    for (size_t i = 0; i < c.walls.size(); ++i) AddWall(scene, c.walls[i], static_cast<int>(i));
    MoveResult r = Physics(scene).MoveAndSlide(c.start, c.shape, c.motion);
    EXPECT_NEAR(r.position.x, c.end.x, kTol);
    EXPECT_NEAR(r.position.y, c.end.y, kTol);
    EXPECT_NEAR(r.position.z, c.end.z, kTol);
    EXPECT_EQ(r.collided, c.collided);
    EXPECT_EQ(r.blocked, c.blocked);
    EXPECT_FALSE(r.recovered);
    // Never left overlapping anything (touching counts as an overlap for OverlapSphere).
    if (c.shape.height <= 2 * c.shape.radius) {
        EXPECT_TRUE(Physics(scene).OverlapSphere(r.position, c.shape.radius * 0.999f).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Slide,
    ::testing::Values(
        SlideCase{"Free", {kWallX}, kBall, {0, 0, 0}, {1, 0, 1}, {1, 0, 1}, false, false},
        SlideCase{"StopsJustShort", {kWallX}, kBall, {0, 0, 0}, {kStop - 0.001f, 0, 0}, {kStop - 0.001f, 0, 0},
                  false, false},
        SlideCase{"HeadOn", {kWallX}, kBall, {0, 0, 0}, {5, 0, 0}, {kStop, 0, 0}, true, true},
        SlideCase{"Oblique", {kWallX}, kBall, {0, 0, 0}, {4, 0, 3}, {kObliqueStop, 0, 3}, true, true},
        SlideCase{"AlongTheWallWhileTouching", {kWallX}, kBall, {2.0f, 0, 0}, {0, 0, 3}, {2.0f, 0, 3}, false, false},
        SlideCase{"AwayFromATouchedWall", {kWallX}, kBall, {2.0f, 0, 0}, {-1, 0, 0}, {1.0f, 0, 0}, false, false},
        SlideCase{"TurnedWall", {kTurned}, kBall, {0, 0, 0}, {4, 0, 0},
                  {kTurnedT + (4 - kTurnedT) * 0.5f, 0, (4 - kTurnedT) * 0.5f}, true, true},
        SlideCase{"Corner", {kWallX, kWallZ}, kBall, {0, 0, 0}, {4, 0, 5}, {kStop, 0, kCornerZ}, true, true},
        SlideCase{"CapsuleHitsALowStep", {kLowStep}, kCapsule, {0, 0, 0}, {5, 0, 0}, {kStop, 0, 0}, true, true},
        SlideCase{"TallCapsuleMeetsAnOverhangWithAShortStep", {kOverhang}, {0.5f, 4}, {0, 0, 0}, {0.3f, 0, 0},
                  {0.6f - 0.5f - kSkin, 0, 0}, true, true},
        SlideCase{"SmallBallPassesOverTheLowStep", {kLowStep}, {0.3f, 0}, {0, 0, 0}, {5, 0, 0}, {5, 0, 0}, false,
                  false}),
    [](const ::testing::TestParamInfo<SlideCase>& i) { return std::string(i.param.name); });

TEST(PhysicsCharacterMove, WedgeStopsInTheCreaseWithoutPassingEitherWall) {
    // Two walls turned ±30° whose inner faces meet ahead at (4, 0, 0): pushing along +x ends in the wedge.
    Scene scene(1);
    const Vec3 apex{4, 0, 0};
    for (int side : {1, -1}) {
        auto& wall = MakeBox(scene, side > 0 ? "Left" : "Right", {0, 0, 0}, {10, 4, 1});
        wall.transform().SetEulerAngles({0, 30.0f * side, 0});
        Vec3 along = wall.transform().right(), across = wall.transform().forward();
        if (along.x > 0) along = along * -1.0f;                 // from the apex backwards
        if (across.z * side < 0) across = across * -1.0f;       // away from the corridor
        wall.transform().SetPosition(apex + along * 5.0f + across * 0.5f);
    }
    auto& w = Physics(scene);
    MoveResult r = w.MoveAndSlide({-2, 0, 0}, kBall, {10, 0, 0});
    EXPECT_TRUE(r.blocked);
    EXPECT_LT(r.position.x, apex.x - 0.5f);
    EXPECT_NEAR(r.position.z, 0.0f, 0.05f);
    EXPECT_TRUE(w.OverlapSphere(r.position, 0.499f).empty());
    // Pushing again makes no headway.
    MoveResult again = w.MoveAndSlide(r.position, kBall, {10, 0, 0});
    EXPECT_NEAR(again.position.x, r.position.x, 0.01f);
    EXPECT_TRUE(again.blocked);
}

TEST(PhysicsCharacterMove, StartingInsideIsPushedOutFirst) {
    Scene scene(1);
    AddWall(scene, kWallX, 0);
    auto& ground = scene.CreateObject("Ground");
    ground.transform().SetPosition({0, -2, 0});
    ground.AddComponent<MeshCollider>().SetPrimitive("Plane");  // a concave mesh at the wall's foot
    auto& w = Physics(scene);
    // 0.2 m into the wall's face, then moving along it.
    MoveResult r = w.MoveAndSlide({2.2f, 0, 0}, kBall, {0, 0, 1});
    EXPECT_TRUE(r.recovered);
    EXPECT_NEAR(r.position.x, kStop, kTol);
    EXPECT_NEAR(r.position.z, 1.0f, kTol);
    EXPECT_NEAR(r.normal.x, -1.0f, 1e-3f);
    EXPECT_EQ(r.collider->name(), "Wall0");
    // Sunk into the mesh ground.
    r = w.MoveAndSlide({0, -1.8f, 0}, kBall, {0, 0, 0});
    EXPECT_TRUE(r.recovered);
    EXPECT_NEAR(r.position.y, -2 + 0.5f + kSkin, kTol);
    // In the corner of the wall and the ground at once.
    r = w.MoveAndSlide({2.3f, -1.7f, 0}, kBall, {0, -1, 0});
    EXPECT_NEAR(r.position.x, kStop, kTol);
    EXPECT_NEAR(r.position.y, -2 + 0.5f + kSkin, kTol);
    EXPECT_TRUE(w.OverlapSphere(r.position, 0.499f).empty());
}

TEST(PhysicsCharacterMove, MaskTriggersBodiesAndTheWalkersOwnColliders) {
    Scene scene(1);
    auto& wall = AddWall(scene, kWallX, 0);
    wall.layer = 3;
    MakeBox(scene, "Zone", {1, 0, 0}, {1, 4, 20}, 0, /*trigger=*/true);
    auto& w = Physics(scene);
    MoveSettings skip3;
    skip3.mask = LayerMask::FromBits(~(1u << 3));
    EXPECT_NEAR(w.MoveAndSlide({0, 0, 0}, kBall, {5, 0, 0}, skip3).position.x, 5.0f, kTol);
    MoveResult r = w.MoveAndSlide({0, 0, 0}, kBall, {5, 0, 0});
    EXPECT_NEAR(r.position.x, kStop, kTol);  // the trigger on the way never blocks
    EXPECT_EQ(r.collider->name(), "Wall0");

    // A crate that is a kinematic body blocks; the walker's own collider and children do not.
    auto& crate = MakeBox(scene, "Crate", {0, 0, 3});
    crate.AddComponent<Rigidbody>().SetKinematic(true);
    auto& walker = MakeSphere(scene, "Walker", {0, 0, 0});
    auto& hand = MakeBox(scene, "Hand", {0, 0, 0.6f}, {0.2f, 0.2f, 0.2f});
    hand.transform().SetParent(&walker.transform());
    MoveSettings own;
    own.ignore = &walker.transform();
    r = w.MoveAndSlide({0, 0, 0}, kBall, {0, 0, 5}, own);
    EXPECT_FALSE(r.recovered);
    EXPECT_NEAR(r.position.z, 2.5f - 0.5f - kSkin, kTol);
    EXPECT_EQ(r.collider->name(), "Crate");
    // Without the ignore it starts inside itself and is pushed out.
    EXPECT_TRUE(w.MoveAndSlide({0, 0, 0}, kBall, {0, 0, 0}).recovered);
}

TEST(PhysicsCharacterMove, CastsReportTheFirstSurfaceAhead) {
    Scene scene(1);
    AddWall(scene, kWallX, 0);
    MakeBox(scene, "Zone", {1, 0, 0}, {0.5f, 4, 20}, 0, /*trigger=*/true);
    auto& low = MakeBox(scene, "Low", {0, -0.7f, -3}, {20, 0.6f, 1});  // y from −1 to −0.4
    low.layer = 2;
    auto& w = Physics(scene);
    RaycastHit hit;
    ASSERT_TRUE(w.SphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, 10, hit));
    EXPECT_EQ(hit.collider->name(), "Wall0");
    EXPECT_NEAR(hit.distance, 2.0f, kTol);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 2.5f, kTol);
    ASSERT_TRUE(w.SphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, 10, hit, LayerMask::Everything(), QueryTriggers::Collide));
    EXPECT_EQ(hit.collider->name(), "Zone");
    EXPECT_FALSE(w.SphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, 1.9f, hit));  // out of reach
    EXPECT_FALSE(w.SphereCast({0, 0, 0}, 0.5f, {-1, 0, 0}, 10, hit));
    EXPECT_FALSE(w.SphereCast({0, 0, 0}, 0.5f, {0, 0, 0}, 10, hit));
    // A capsule's straight side meets the low bar that a smaller ball passes over; the mask drops it.
    EXPECT_FALSE(w.SphereCast({0, 0, 0}, 0.3f, {0, 0, -1}, 10, hit, LayerMask::Layer(2)));
    ASSERT_TRUE(w.CapsuleCast({0, -0.5f, 0}, {0, 0.5f, 0}, 0.5f, {0, 0, -1}, 10, hit, LayerMask::Layer(2)));
    EXPECT_EQ(hit.collider->name(), "Low");
    EXPECT_NEAR(hit.distance, 2.0f, kTol);
    EXPECT_FALSE(w.CapsuleCast({0, -0.5f, 0}, {0, 0.5f, 0}, 0.5f, {0, 0, -1}, 10, hit, LayerMask::Layer(1)));
    // Lying along x, the capsule reaches the wall 0.5 m sooner.
    ASSERT_TRUE(w.CapsuleCast({-0.5f, 0, 0}, {0.5f, 0, 0}, 0.5f, {1, 0, 0}, 10, hit));
    EXPECT_NEAR(hit.distance, 1.5f, kTol);
    // A body's colliders are filtered one by one: its nearer one is on a skipped layer.
    auto& cart = scene.CreateObject("Cart");
    cart.transform().SetPosition({0, 0, 6});
    cart.AddComponent<Rigidbody>().SetKinematic(true);
    auto& front = MakeBox(scene, "Front", {0, 0, 5.5f}, {1, 1, 1}, 3);
    front.transform().SetParent(&cart.transform());
    MakeBox(scene, "Back", {0, 0, 7}).transform().SetParent(&cart.transform());
    ASSERT_TRUE(w.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 20, hit));
    EXPECT_EQ(hit.collider->name(), "Front");
    EXPECT_EQ(hit.rigidbody, cart.GetComponent<Rigidbody>());
    ASSERT_TRUE(w.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 20, hit, LayerMask::FromBits(~(1u << 3))));
    EXPECT_EQ(hit.collider->name(), "Back");
    EXPECT_NEAR(hit.distance, 6.0f, kTol);
    // Touching the wall: moving into it hits at once, moving along or away does not.
    ASSERT_TRUE(w.SphereCast({2.0f, 0, 0}, 0.5f, {1, 0, 0}, 1, hit));
    EXPECT_NEAR(hit.distance, 0.0f, kTol);
    EXPECT_FALSE(w.SphereCast({2.0f, 0, 0}, 0.5f, {0, 0, 1}, 1, hit));
}

namespace {

struct CornerCase {
    const char* name;
    float sx, sz;        // which corner of the post: the signs of its x and z from the post's centre
    float turn;          // degrees the stick is turned from the one found in play, towards the post
    float scale = 1;     // of the start's offset from the corner (below 1 starts inside the post)
};

void PrintTo(const CornerCase& c, std::ostream* os) { *os << c.name; }

class SlideOffACorner : public ::testing::TestWithParam<CornerCase> {};

}  // namespace

// A walker whose capsule grazes a post's vertical edge with the stick nearly along the edge's
// tangent: found in play near (26.63, 27.87) against a 1 x 1.6 x 1 post at (26, 27), stick
// (-0.94, 0.35), where it stood still. Whether the sweep reports the graze depends on the last
// bits of the start, so each case walks from a small grid of starts around it. Every frame must
// make headway along the stick and end clear of the post, whichever corner and whichever way
// round the tangent the stick points.
TEST_P(SlideOffACorner, KeepsMovingAndEndsClear) {
    const CornerCase& c = GetParam();
    Scene scene(1);
    const Vec3 post{26, 1.1f, 27};
    MakeBox(scene, "Post", post, {1, 1.6f, 1});
    auto& w = Physics(scene);
    const CastShape walker{0.4f, 1.6f};
    // Box edges are rounded by a 0.04 m collision margin: a capsule may come this much nearer
    // the sharp corner without touching.
    const float rounding = 0.04f * (std::sqrt(2.0f) - 1) + 1e-3f;
    const float a = c.turn * 3.14159265f / 180;
    const float ix = -0.94f * std::cos(a) - 0.35f * std::sin(a), iz = 0.35f * std::cos(a) - 0.94f * std::sin(a);
    const float len = std::hypot(ix, iz);
    auto clearance = [&](Vec3 p) {
        float dx = std::max(std::abs(p.x - post.x) - 0.5f, 0.0f), dz = std::max(std::abs(p.z - post.z) - 0.5f, 0.0f);
        return std::hypot(dx, dz);
    };
    for (float step : {4.0f / 60, 4.0f / 30}) {  // the player's speed over one frame, at 60 and 30 frames/s
        const Vec3 motion{c.sx * ix / len * step, 0, c.sz * iz / len * step};
        for (int i = -4; i <= 4; ++i) {
            for (int j = -4; j <= 4; ++j) {
                Vec3 pos{post.x + c.sx * (0.5f + 0.13f * c.scale + i * 0.002f), 1.0f,
                         post.z + c.sz * (0.5f + 0.37f * c.scale + j * 0.002f)};
                for (int frame = 0; frame < 5; ++frame) {
                    MoveResult r = w.MoveAndSlide(pos, walker, motion);
                    Vec3 moved = r.position - pos;
                    float along = (moved.x * motion.x + moved.z * motion.z) / step;
                    ASSERT_GT(along, 0.5f * step) << "from " << pos.x << ", " << pos.z << " step " << step;
                    ASSERT_GE(clearance(r.position), walker.radius - rounding) << "from " << pos.x << ", " << pos.z;
                    ASSERT_NEAR(r.position.y, pos.y, 1e-3f);
                    pos = r.position;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, SlideOffACorner,
    ::testing::Values(CornerCase{"AsFoundInPlay", 1, 1, 0}, CornerCase{"MinusXCorner", -1, 1, 0},
                      CornerCase{"MinusZCorner", 1, -1, 0}, CornerCase{"MinusXMinusZCorner", -1, -1, 0},
                      CornerCase{"OnTheTangent", 1, 1, 1.1f}, CornerCase{"JustIntoThePost", 1, 1, 3},
                      CornerCase{"IntoThePost", -1, -1, 20}, CornerCase{"JustAway", 1, -1, -3},
                      CornerCase{"Away", -1, 1, -20}, CornerCase{"StartingInsideTheCorner", 1, 1, 0, 0.75f}),
    [](const ::testing::TestParamInfo<CornerCase>& i) { return std::string(i.param.name); });
