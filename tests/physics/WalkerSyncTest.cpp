// A walker that turns and then asks for its move gets its turn synced with its move, at the next
// sync, where that can change nothing: this runs walkers of every kind side by side in two worlds,
// one syncing each turn before the move query as it used to, and wants the same moves, queries,
// contacts and broadphase (trees, stage lists, pairs) after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "BroadphaseFingerprint.h"
#include "PhysicsTestParts.h"
#include "platform/physics/PhysicsInternal.h"

using namespace isles;
using namespace isles::test;

namespace {

constexpr int kWallLayer = 2, kWalkerLayer = 3;

// Kinds of walkers: those the short way takes, and those it must not (their turn moves their
// bounds, or something else changed since their last sync).
enum class Kind { Sphere, OffCentre, Capsule, Teleported, Rescaled, TurnsOnly };

struct Walker {
    GameObject* go;
    Kind kind;
};

struct World {
    std::vector<Walker> walkers;
    GameObject* post = nullptr;  // a static switched off and on between two walkers' queries
    ContactLog* log = nullptr;
};

World Build(Scene& scene) {
    World w;
    for (int i = 0; i < 6; ++i) {
        float a = 1.047f * static_cast<float>(i);
        MakeBox(scene, "Wall" + std::to_string(i), {6 * std::cos(a), 1, 6 * std::sin(a)}, {3, 2, 0.4f}, kWallLayer)
            .transform()
            .LookAt({0, 1, 0});
    }
    w.post = &MakeSphere(scene, "Post", {1, 0.5f, 1}, 0.4f, kWallLayer);
    MakeBox(scene, "Gate", {-2, 1, 0}, {1, 2, 4}, kWallLayer, true);
    const Kind kinds[] = {Kind::Sphere,   Kind::OffCentre, Kind::Sphere,    Kind::Capsule,
                          Kind::Teleported, Kind::Sphere,  Kind::Rescaled, Kind::TurnsOnly};
    int i = 0;
    for (Kind kind : kinds) {
        float a = 0.785f * static_cast<float>(i);
        GameObject& go = scene.CreateObject("Walker" + std::to_string(i++));
        go.layer = kWalkerLayer;
        go.transform().SetPosition({4 * std::cos(a), 0.5f, 4 * std::sin(a)});
        if (kind == Kind::Capsule) {
            go.AddComponent<CapsuleCollider>().SetRadius(0.4f);
        } else {
            auto& ball = go.AddComponent<SphereCollider>();
            ball.SetRadius(0.5f);
            if (kind == Kind::OffCentre) ball.SetCenter({0.3f, 0, 0});
        }
        go.AddComponent<Rigidbody>().SetKinematic(true);
        w.walkers.push_back({&go, kind});
    }
    // A dynamic ball dropped among the walkers, for contacts.
    GameObject& ball = MakeSphere(scene, "Ball", {0.2f, 1.05f, 4}, 0.5f);
    ball.AddComponent<Rigidbody>();
    w.log = &ball.AddComponent<ContactLog>();
    w.walkers[2].go->AddComponent<ContactLog>();
    return w;
}

// Runs the walkers for `frames` frames; everything the game could see goes into `seen`, the
// broadphase after every step into `steps`. Returns the bounds updates asked for.
unsigned RunWalkers(Scene& scene, bool syncEachTurn, int frames, std::vector<std::string>& seen,
                    std::vector<std::vector<uint64_t>>& steps) {
    World w = Build(scene);
    PhysicsWorld& physics = Physics(scene);
    auto& broadphase = static_cast<const btDbvtBroadphase&>(physics_detail::BroadphaseOf(physics));
    auto bits = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return std::to_string(u);
    };
    auto vec = [&](Vec3 v) { return bits(v.x) + "," + bits(v.y) + "," + bits(v.z); };
    for (int f = 0; f < frames; ++f) {
        for (size_t i = 0; i < w.walkers.size(); ++i) {
            Transform& t = w.walkers[i].go->transform();
            Kind kind = w.walkers[i].kind;
            if (kind == Kind::Teleported && f % 7 == 3) t.SetPosition(t.position() + Vec3{0.3f, 0, 0});
            if (kind == Kind::Rescaled && f % 9 == 4) t.SetLocalScale(Vec3::One() * (f % 18 == 4 ? 1.2f : 1.0f));
            // Round a point that circles the middle, faster for later walkers; now and then a
            // step too short to leave the broadphase leaf.
            float a = 0.02f * static_cast<float>(f) * static_cast<float>(i + 1) + static_cast<float>(i);
            Vec3 target{7 * std::cos(a), 0.5f, 7 * std::sin(a)};
            t.LookAt(target);
            if (syncEachTurn) physics.SyncTransforms();
            Vec3 to = target - t.position();
            to.y = 0;
            float step = f % 5 == 0 ? 0.01f : 0.07f;
            MoveSettings move;
            move.mask = LayerMask::FromBits((1u << kWallLayer) | (1u << kWalkerLayer));
            move.ignore = &t;
            CastShape shape = kind == Kind::Capsule ? CastShape{0.4f, 1.0f} : CastShape{0.5f, 0};
            MoveResult r = physics.MoveAndSlide(t.position(), shape, to.Normalized() * step, move);
            seen.push_back(vec(r.position) + " " + vec(r.normal) + " " + (r.collider ? r.collider->name() : "-") +
                           (r.blocked ? " blocked" : "") + (r.recovered ? " recovered" : ""));
            if (!(kind == Kind::TurnsOnly && f % 2)) t.SetPosition(r.position);
            if (i == 1 && f % 6 == 2) w.post->SetActive(!w.post->activeSelf());
        }
        // Queries that see the walkers where they are now.
        std::string near = "near";
        for (Collider* c : physics.OverlapSphere({0, 0.5f, 0}, 4.5f)) near += " " + c->name();
        seen.push_back(near);
        RaycastHit hit;
        if (physics.Raycast({-6, 0.5f, -0.5f}, {1, 0, 0.1f}, 12, hit))
            seen.push_back("ray " + hit.collider->name() + " " + bits(hit.distance));
        scene.Tick(1.0f / 60);
        steps.push_back(Broadphase(broadphase, false));
    }
    for (auto* log : {w.log, w.walkers[2].go->GetComponent<ContactLog>()})
        for (const std::string& line : log->lines) seen.push_back(line);
    return broadphase.m_updates_call;
}

}  // namespace

TEST(PhysicsWalkerSync, ATurnSyncedWithTheMoveLeavesEveryResultAndTheBroadphaseAsBefore) {
    Scene before(1), now(1);
    std::vector<std::string> seenBefore, seenNow;
    std::vector<std::vector<uint64_t>> stepsBefore, stepsNow;
    const int frames = 240;
    unsigned callsBefore = RunWalkers(before, true, frames, seenBefore, stepsBefore);
    unsigned callsNow = RunWalkers(now, false, frames, seenNow, stepsNow);
    // The short way was taken: fewer bounds updates were asked for (Bullet halves the count
    // at every step, so this is only the last few steps' difference).
    EXPECT_LT(callsNow, callsBefore);
    ASSERT_EQ(seenBefore.size(), seenNow.size());
    for (size_t i = 0; i < seenBefore.size(); ++i) ASSERT_EQ(seenBefore[i], seenNow[i]) << "result " << i;
    ASSERT_EQ(stepsBefore.size(), stepsNow.size());
    for (size_t f = 0; f < stepsBefore.size(); ++f) {
        const auto& a = stepsBefore[f];
        const auto& b = stepsNow[f];
        size_t k = 0;
        while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
        ASSERT_TRUE(k == a.size() && k == b.size()) << "step " << f << ", value " << k;
    }
    // The world did things: walls met, the ball landed on a walker, the gate crossed.
    EXPECT_NE(std::find_if(seenNow.begin(), seenNow.end(),
                           [](const std::string& s) { return s.find(" Wall") != std::string::npos; }),
              seenNow.end());
    EXPECT_NE(std::find_if(seenNow.begin(), seenNow.end(),
                           [](const std::string& s) { return s.rfind("collide:", 0) == 0; }),
              seenNow.end());
}
