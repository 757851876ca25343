// A sphere's sweeps and overlap tests leave out, before Bullet's narrowphase, every solid an exact
// distance test finds clear of them. Here walkers of several sizes and skins roam among turned
// and tilted walls, corners, spheres, capsules, a scaled box, a compound body and a trigger, now
// and then jumping to a fresh point (inside things too); every move and a spread of casts from
// where they stand must come out bit for bit as when Bullet is asked about every solid.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PhysicsTestParts.h"
#include "platform/physics/PhysicsInternal.h"

using namespace isles;
using namespace isles::test;
using physics_detail::SweepFilter;
using physics_detail::SweepHit;

namespace {

constexpr int kWall = 2, kOther = 4;

struct Rng {
    uint32_t seed = 5;
    float operator()() {  // [0, 1)
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    }
    float In(float lo, float hi) { return lo + (hi - lo) * (*this)(); }
};

std::string Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return std::to_string(u);
}
std::string Bits(Vec3 v) { return Bits(v.x) + "," + Bits(v.y) + "," + Bits(v.z); }
std::string Bits(const btVector3& v) { return Bits(v.x()) + "," + Bits(v.y()) + "," + Bits(v.z()); }

std::string Describe(const MoveResult& r) {
    return Bits(r.position) + " n " + Bits(r.normal) + " " + (r.collider ? r.collider->name() : "-") +
           (r.collided ? " collided" : "") + (r.blocked ? " blocked" : "") + (r.recovered ? " recovered" : "");
}

std::string Describe(bool hit, const SweepHit& h) {
    if (!hit) return "miss";
    return h.st->collider->name() + " " + Bits(h.distance) + " p " + Bits(h.point) + " n " + Bits(h.normal);
}

std::string Name(const char* base, int i) {
    std::string name = base;
    name += std::to_string(i);
    return name;
}

void BuildArena(Scene& scene) {
    // A room of turned walls, one tilted, a corner and a wedge.
    const float yaws[] = {0, 30, 45, 77, 90, 135};
    for (int i = 0; i < 6; ++i) {
        float a = 1.047f * static_cast<float>(i);
        GameObject& w = MakeBox(scene, Name("Wall", i), {7 * std::cos(a), 1, 7 * std::sin(a)}, {4, 2, 0.4f}, kWall);
        w.transform().SetEulerAngles({i == 2 ? 20.0f : 0.0f, yaws[i], 0});
    }
    MakeBox(scene, "CornerA", {-2, 1, -3}, {3, 2, 0.3f}, kWall);
    MakeBox(scene, "CornerB", {-3.35f, 1, -1.65f}, {0.3f, 2, 3}, kWall);
    MakeBox(scene, "WedgeA", {3, 1, -2}, {3, 2, 0.3f}, kWall).transform().SetEulerAngles({0, 30, 0});
    MakeBox(scene, "WedgeB", {3, 1, -2}, {3, 2, 0.3f}, kWall).transform().SetEulerAngles({0, -30, 0});
    // Round things, a scaled box, a thin box and walls on a layer the walkers do not collide with.
    MakeSphere(scene, "Post", {1, 0.5f, 2}, 0.4f, kWall);
    for (CapsuleDirection d : {CapsuleDirection::X, CapsuleDirection::Y, CapsuleDirection::Z}) {
        GameObject& go = scene.CreateObject(Name("Pipe", static_cast<int>(d)));
        go.layer = kWall;
        go.transform().SetPosition({-1.5f + 1.5f * static_cast<float>(d), 0.4f, 3.5f});
        go.transform().SetEulerAngles({0, 25, 0});
        auto& c = go.AddComponent<CapsuleCollider>();
        c.SetRadius(0.3f);
        c.SetHeight(1.6f);
        c.SetDirection(d);
    }
    MakeBox(scene, "Scaled", {-4, 0.5f, 2}, {1, 1, 1}, kWall).transform().SetLocalScale({2, 0.5f, 0.7f});
    MakeBox(scene, "Blade", {0, 0.5f, -4.5f}, {2, 1, 0.02f}, kWall);
    MakeBox(scene, "Ghost", {2, 0.5f, 0.5f}, {1, 1, 1}, kOther);
    MakeBox(scene, "Gate", {-1, 1, 0.5f}, {0.5f, 2, 2}, kWall, true);
    // A kinematic body of two turned boxes (a compound in Bullet) and a plain kinematic ball.
    GameObject& cart = scene.CreateObject("Cart");
    cart.transform().SetPosition({1.5f, 0.5f, -1});
    cart.transform().SetEulerAngles({0, 15, 0});
    cart.AddComponent<Rigidbody>().SetKinematic(true);
    for (int k = 0; k < 2; ++k) {
        GameObject& part = MakeBox(scene, Name("Part", k), {1.5f + 0.9f * static_cast<float>(k), 0.5f, -1},
                                   {0.8f, 0.8f, 0.5f}, kWall);
        part.transform().SetEulerAngles({0, 40.0f * static_cast<float>(k), 0});
        part.transform().SetParent(&cart.transform());
    }
    GameObject& ball = MakeSphere(scene, "Ball", {-2, 0.5f, 1.5f}, 0.5f, kWall);
    ball.AddComponent<Rigidbody>().SetKinematic(true);
}

}  // namespace

TEST(PhysicsMoveClearance, MovesAndCastsMatchAskingBulletAboutEverySolid) {
    Scene scene(1);
    BuildArena(scene);
    scene.Tick(1.0f / 60);
    PhysicsWorld& physics = Physics(scene);
    physics.SyncTransforms();
    btCollisionWorld& world = physics_detail::CollisionWorldOf(physics);
    Rng rnd;
    int collided = 0, recovered = 0, hits = 0;
    for (int walker = 0; walker < 24; ++walker) {
        const float radius = rnd.In(0.2f, 0.6f);
        const float skin = walker % 4 == 3 ? 0.0f : (walker % 4 == 2 ? 0.005f : 0.02f);
        SweepFilter filter;
        filter.bits = walker % 5 == 4 ? 0xffffffffu : 1u << kWall;
        filter.triggers = walker % 6 == 5;
        Vec3 at{rnd.In(-6, 6), radius, rnd.In(-6, 6)};
        Vec3 target = at;
        for (int step = 0; step < 150; ++step) {
            if (step % 50 == 49) at = {rnd.In(-6, 6), rnd.In(0, 1.5f), rnd.In(-6, 6)};  // anywhere, inside things too
            if (step % 15 == 0) target = {rnd.In(-8, 8), radius, rnd.In(-8, 8)};
            Vec3 to = target - at;
            to.y = 0;
            // Mostly a walker's step; now and then none, a tiny one or a long one.
            float length = step % 23 == 7 ? 0.0f : step % 19 == 5 ? 1e-5f : step % 17 == 3 ? rnd.In(0.3f, 3) : rnd.In(0.02f, 0.12f);
            Vec3 motion = to.Length() > 1e-3f ? to.Normalized() * length : Vec3{};
            const CastShape shape{radius, 0};
            MoveResult plain = physics_detail::SlideMove(world, at, shape, motion, filter, skin, false);
            MoveResult cut = physics_detail::SlideMove(world, at, shape, motion, filter, skin, true);
            ASSERT_EQ(Describe(plain), Describe(cut)) << "walker " << walker << " step " << step;
            collided += plain.collided;
            recovered += plain.recovered;
            // Casts from here: along the move, sideways, down, and long ones.
            btSphereShape ball(radius);
            for (int c = 0; c < 3; ++c) {
                float a = rnd.In(0, 6.2832f);
                btVector3 dir(std::cos(a), c == 2 ? -0.3f : 0.0f, std::sin(a));
                dir.normalize();
                float distance = c == 1 ? rnd.In(1, 12) : rnd.In(0.01f, 0.3f);
                const btTransform from(btQuaternion::getIdentity(), physics_detail::ToBt(at));
                SweepHit h0, h1;
                bool hit0 = physics_detail::Sweep(world, ball, from, dir, distance, filter, h0, false);
                bool hit1 = physics_detail::Sweep(world, ball, from, dir, distance, filter, h1, true);
                ASSERT_EQ(Describe(hit0, h0), Describe(hit1, h1)) << "walker " << walker << " step " << step << " cast " << c;
                hits += hit0;
            }
            at = plain.position;
        }
    }
    // The walkers met walls often, and some started inside one.
    EXPECT_GT(collided, 1000);
    EXPECT_GT(recovered, 10);
    EXPECT_GT(hits, 1000);
}
