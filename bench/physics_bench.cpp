// Physics queries on a world of 10,000 static colliders, each against raw Bullet on the same
// world (the same shapes at the same places) in the same run:
//  - our sphere overlap (radius 10, about 20 hits) against Bullet's contactTest with a sphere;
//    goal: ours at most 0.5× its time, and exact where it is not (both are checked against a
//    brute-force exact count);
//  - our 20-unit ray against a raw rayTest with the same flags; goal: at most 1.2×. A raw ray
//    that also skips hits at its start (as ours do) is timed too; both are checked against a
//    brute-force exact answer (Bullet's convex cast rounds box edges by the shape margin).
//  - the moved-few-of-many case: the same 10,000 static colliders and one body that moves before
//    each query (sync plus a small overlap), against the same query with nothing moved; goal:
//    the move adds at most 2 µs, whatever the number of colliders; and a fixed step with that
//    body awake among them.
// The pairs run in alternating rounds (ours first, then raw first, …) so neither always runs on
// a warmer cache. The ratios, goals and exactness counts are printed after the table, from the
// median over every round and repetition.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GoalReport.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"
#include "platform/util/Random.h"

using namespace isles;

namespace {

constexpr int kColliders = 10000;
constexpr float kSide = 400;  // colliders spread over 400 × 400 m, 0–2 m up
constexpr float kOverlapRadius = 10;
constexpr float kRayLength = 20;
constexpr int kQueries = 1024;

struct Item {
    bool box;
    Vec3 pos;
    Vec3 half;     // box half extents
    float radius;  // sphere
};

// One layout, built into our scene and into a raw Bullet world.
struct Worlds {
    std::vector<Item> items;
    std::vector<Vec3> centers, rayOrigins, rayDirs;
    std::unique_ptr<Scene> scene;
    PhysicsWorld* physics = nullptr;

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::unique_ptr<btCollisionWorld> raw;  // last: it goes first, while its objects live

    Worlds() {
        uint32_t state = 12345;
        auto rnd = [&state] {
            state = state * 1664525u + 1013904223u;
            return (state >> 8) / 16777216.0f;
        };
        for (int i = 0; i < kColliders; ++i) {
            Item it;
            it.box = i % 4 != 0;
            it.pos = {rnd() * kSide - kSide / 2, rnd() * 2, rnd() * kSide - kSide / 2};
            it.half = {0.3f + rnd() * 0.7f, 0.3f + rnd() * 0.7f, 0.3f + rnd() * 0.7f};
            it.radius = 0.3f + rnd() * 0.7f;
            items.push_back(it);
        }
        for (int i = 0; i < kQueries; ++i) {
            centers.push_back({rnd() * (kSide - 40) - (kSide - 40) / 2, 1, rnd() * (kSide - 40) - (kSide - 40) / 2});
            rayOrigins.push_back({rnd() * (kSide - 40) - (kSide - 40) / 2, 1, rnd() * (kSide - 40) - (kSide - 40) / 2});
            float a = rnd() * 2 * kPi;
            rayDirs.push_back({std::sin(a), (rnd() - 0.5f) * 0.1f, std::cos(a)});
        }
        scene = std::make_unique<Scene>(1);
        physics = scene->Service<PhysicsWorld>();
        for (auto& it : items) {
            GameObject& go = scene->CreateObject("C");
            go.transform().SetPosition(it.pos);
            if (it.box) go.AddComponent<BoxCollider>().SetSize(it.half * 2);
            else go.AddComponent<SphereCollider>().SetRadius(it.radius);
        }
        physics->SyncTransforms();

        raw = std::make_unique<btCollisionWorld>(&dispatcher, &broadphase, &config);
        raw->setForceUpdateAllAabbs(false);
        for (auto& it : items) {
            std::unique_ptr<btCollisionShape> s;
            if (it.box) s = std::make_unique<btBoxShape>(btVector3(it.half.x, it.half.y, it.half.z));
            else s = std::make_unique<btSphereShape>(it.radius);
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(s.get());
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(it.pos.x, it.pos.y, it.pos.z)));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            raw->addCollisionObject(o.get(), 1, -1);
            o->forceActivationState(ISLAND_SLEEPING);
            shapes.push_back(std::move(s));
            objects.push_back(std::move(o));
        }
    }

    // Exact count by brute force: sphere vs box / sphere.
    int ExactOverlap(Vec3 c, float r) const {
        int n = 0;
        for (auto& it : items) {
            Vec3 d = c - it.pos;
            if (it.box) {
                Vec3 q{std::fmax(-it.half.x, std::fmin(d.x, it.half.x)), std::fmax(-it.half.y, std::fmin(d.y, it.half.y)),
                       std::fmax(-it.half.z, std::fmin(d.z, it.half.z))};
                n += (d - q).SqrLength() <= r * r;
            } else {
                n += d.Length() <= r + it.radius;
            }
        }
        return n;
    }
};

// Made on first use and dropped at the end of main, while the thread's object table still lives.
std::unique_ptr<Worlds> g_worlds;
Worlds& W() {
    if (!g_worlds) g_worlds = std::make_unique<Worlds>();
    return *g_worlds;
}

// Counts the objects touched. Bullet reports one pair's points together, so comparing with the
// last object seen counts each object once without a set.
struct ContactCounter final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    const btCollisionObject* last = nullptr;
    int hits = 0;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        const btCollisionObject* other =
            a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
        if (cp.getDistance() <= 0 && other != last) {
            last = other;
            ++hits;
        }
        return 0;
    }
};

int ContactTestCount(Worlds& w, btCollisionObject& probe, Vec3 c) {
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
    ContactCounter cb;
    cb.probe = &probe;
    w.raw->contactTest(&probe, cb);
    return cb.hits;
}

void BM_OverlapSphere_Ours(benchmark::State& state) {
    Worlds& w = W();
    std::vector<Collider*> out;
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        hits += w.physics->OverlapSphere(w.centers[i++ % kQueries], kOverlapRadius, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["hits/query"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_OverlapSphere_BulletContactTest(benchmark::State& state) {
    Worlds& w = W();
    btSphereShape sphere(kOverlapRadius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    size_t i = 0, hits = 0;
    for (auto _ : state) hits += static_cast<size_t>(ContactTestCount(w, probe, w.centers[i++ % kQueries]));
    state.counters["hits/query"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_Raycast_Ours(benchmark::State& state) {
    Worlds& w = W();
    size_t i = 0, hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        size_t k = i++ % kQueries;
        hits += w.physics->Raycast(w.rayOrigins[k], w.rayDirs[k], kRayLength, LayerMask::Everything(), hit);
    }
    state.counters["hit rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// Raw Bullet rays with the flags our world uses; the callback decides what counts as a hit.
template <class Callback>
void RawBulletRays(benchmark::State& state) {
    Worlds& w = W();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        size_t k = i++ % kQueries;
        Vec3 o = w.rayOrigins[k], d = w.rayDirs[k].Normalized();
        btVector3 from(o.x, o.y, o.z), to = from + btVector3(d.x, d.y, d.z) * kRayLength;
        Callback cb(from, to);
        cb.m_collisionFilterGroup = -1;
        cb.m_collisionFilterMask = -1;
        cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        w.raw->rayTest(from, to, cb);
        hits += cb.hasHit();
    }
    state.counters["hit rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_Raycast_BulletRayTest(benchmark::State& state) {
    RawBulletRays<btCollisionWorld::ClosestRayResultCallback>(state);
}

struct SkipStartCallback final : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool n) override {
        if (r.m_hitFraction * kRayLength <= 1e-4f) return m_closestHitFraction;
        return ClosestRayResultCallback::addSingleResult(r, n);
    }
};
void BM_Raycast_BulletSkipStart(benchmark::State& state) { RawBulletRays<SkipStartCallback>(state); }

// One body among the 10,000 statics of the same layout, in a scene of its own.
struct MovedFew {
    std::unique_ptr<Scene> scene;
    PhysicsWorld* physics = nullptr;
    GameObject* mover = nullptr;
    MovedFew() {
        scene = std::make_unique<Scene>(1);
        physics = scene->Service<PhysicsWorld>();
        for (auto& it : W().items) {
            GameObject& go = scene->CreateObject("C");
            go.transform().SetPosition(it.pos);
            if (it.box) go.AddComponent<BoxCollider>().SetSize(it.half * 2);
            else go.AddComponent<SphereCollider>().SetRadius(it.radius);
        }
        GameObject& ground = scene->CreateObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().SetSize({kSide, 1, kSide});
        mover = &scene->CreateObject("Mover");
        mover->transform().SetPosition({0, 30, 0});
        mover->AddComponent<SphereCollider>().SetRadius(0.5f);
        mover->AddComponent<Rigidbody>().SetKinematic(true);
        physics->SyncTransforms();
    }
};
std::unique_ptr<MovedFew> g_movedFew;
MovedFew& M() {
    if (!g_movedFew) g_movedFew = std::make_unique<MovedFew>();
    return *g_movedFew;
}

// Each iteration moves the body, then asks a small overlap next to it: the sync and the query.
void BM_MovedOneOfMany_MoveAndQuery(benchmark::State& state) {
    MovedFew& m = M();
    std::vector<Collider*> out;
    size_t i = 0;
    for (auto _ : state) {
        Vec3 p{static_cast<float>(i++ % 64), 30, 0};
        m.mover->transform().SetPosition(p);
        benchmark::DoNotOptimize(m.physics->OverlapSphere(p, 1, out));
    }
}

// The same query with nothing moved: what the move above adds is the difference.
void BM_MovedOneOfMany_QueryOnly(benchmark::State& state) {
    MovedFew& m = M();
    std::vector<Collider*> out;
    Vec3 p = m.mover->transform().position();
    for (auto _ : state) benchmark::DoNotOptimize(m.physics->OverlapSphere(p, 1, out));
}

// One fixed step of the whole world with the body made dynamic and falling among the statics.
void BM_MovedOneOfMany_Step(benchmark::State& state) {
    MovedFew& m = M();
    auto* rb = m.mover->GetComponent<Rigidbody>();
    rb->SetKinematic(false);
    rb->SetUseGravity(false);
    rb->SetVelocity({1, 0, 0});
    float step = m.physics->FixedTimestep();
    for (auto _ : state) {
        m.mover->transform().SetPosition({0, 30, 0});
        m.scene->Tick(step);
    }
    rb->SetKinematic(true);
}

// Exact nearest hit by brute force (a ray does not see what it starts inside); -1 for none.
float ExactRay(const Worlds& w, Vec3 o, Vec3 d, float len) {
    float best = -1;
    for (auto& it : w.items) {
        Vec3 oc = o - it.pos;
        float t = -1;
        if (it.box) {
            float t0 = 0, t1 = len;
            bool inside = true, miss = false;
            for (int k = 0; k < 3 && !miss; ++k) {
                float ok = (&oc.x)[k], dk = (&d.x)[k], h = (&it.half.x)[k];
                inside &= std::fabs(ok) < h;
                if (std::fabs(dk) < 1e-12f) {
                    miss = std::fabs(ok) > h;
                    continue;
                }
                float a = (-h - ok) / dk, b = (h - ok) / dk;
                t0 = std::fmax(t0, std::fmin(a, b));
                t1 = std::fmin(t1, std::fmax(a, b));
            }
            if (!miss && !inside && t0 <= t1) t = t0;
        } else {
            float b = Dot(oc, d), c = oc.SqrLength() - it.radius * it.radius;
            float disc = b * b - c;
            if (c > 0 && disc >= 0 && b < 0) t = -b - std::sqrt(disc);
            if (t > len) t = -1;
        }
        if (t >= 0 && (best < 0 || t < best)) best = t;
    }
    return best;
}

void PrintRayExactness() {
    Worlds& w = W();
    int oursWrong = 0, rawWrong = 0, hits = 0;
    for (int k = 0; k < kQueries; ++k) {
        Vec3 o = w.rayOrigins[static_cast<size_t>(k)], d = w.rayDirs[static_cast<size_t>(k)].Normalized();
        float exact = ExactRay(w, o, d, kRayLength);
        hits += exact >= 0;
        btVector3 from(o.x, o.y, o.z), to = from + btVector3(d.x, d.y, d.z) * kRayLength;
        SkipStartCallback cb(from, to);
        cb.m_collisionFilterGroup = -1;
        cb.m_collisionFilterMask = -1;
        cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        w.raw->rayTest(from, to, cb);
        RaycastHit hit;
        bool ours = w.physics->Raycast(o, d, kRayLength, LayerMask::Everything(), hit);
        auto wrong = [exact](bool got, float dist) {
            return got != (exact >= 0) || (got && std::fabs(dist - exact) > 1e-3f);
        };
        oursWrong += wrong(ours, hit.distance);
        rawWrong += wrong(cb.hasHit(), cb.m_closestHitFraction * kRayLength);
    }
    std::printf("ray exactness over %d rays (%d hit): ours wrong %d, rayTest (skipping hits at its start) wrong %d\n",
                kQueries, hits, oursWrong, rawWrong);
}

void PrintExactness() {
    Worlds& w = W();
    btSphereShape sphere(kOverlapRadius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    std::vector<Collider*> out;
    int oursWrong = 0, bulletWrong = 0, total = 0;
    long exactHits = 0;
    for (int i = 0; i < 200; ++i) {
        Vec3 c = w.centers[static_cast<size_t>(i)];
        int exact = w.ExactOverlap(c, kOverlapRadius);
        exactHits += exact;
        oursWrong += static_cast<int>(w.physics->OverlapSphere(c, kOverlapRadius, out)) != exact;
        bulletWrong += ContactTestCount(w, probe, c) != exact;
        ++total;
    }
    std::printf("overlap exactness over %d queries (%.1f hits each): ours wrong %d, contactTest wrong %d\n", total,
                static_cast<double>(exactHits) / total, oursWrong, bulletWrong);
}

constexpr int kRounds = 3;

void Register() {
    using Fn = void (*)(benchmark::State&);
    struct Pair {
        const char* ours;
        Fn oursFn;
        const char* raw;
        Fn rawFn;
    };
    const Pair pairs[] = {
        {"BM_OverlapSphere_Ours", BM_OverlapSphere_Ours, "BM_OverlapSphere_BulletContactTest",
         BM_OverlapSphere_BulletContactTest},
        {"BM_Raycast_Ours", BM_Raycast_Ours, "BM_Raycast_BulletRayTest", BM_Raycast_BulletRayTest},
        {"BM_Raycast_Ours", BM_Raycast_Ours, "BM_Raycast_BulletSkipStart", BM_Raycast_BulletSkipStart},
        {"BM_MovedOneOfMany_MoveAndQuery", BM_MovedOneOfMany_MoveAndQuery, "BM_MovedOneOfMany_QueryOnly",
         BM_MovedOneOfMany_QueryOnly},
    };
    for (int round = 0; round < kRounds; ++round) {
        for (const Pair& p : pairs) {
            std::string tag = "/round:" + std::to_string(round);
            bool oursFirst = round % 2 == 0;
            benchmark::RegisterBenchmark((std::string(oursFirst ? p.ours : p.raw) + tag).c_str(),
                                         oursFirst ? p.oursFn : p.rawFn);
            benchmark::RegisterBenchmark((std::string(oursFirst ? p.raw : p.ours) + tag).c_str(),
                                         oursFirst ? p.rawFn : p.oursFn);
        }
    }
    benchmark::RegisterBenchmark("BM_MovedOneOfMany_Step", BM_MovedOneOfMany_Step)->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Register();
    bench::GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&reporter](const char* ours, const char* raw, double goal, const char* what) {
        double a = reporter.Median(ours), b = reporter.Median(raw);
        if (std::isnan(a) || std::isnan(b)) return;
        double r = a / b;
        std::printf("%s: ours %.0f ns, raw %.0f ns, ratio %.2f (goal <= %.2f) %s\n", what, a, b, r, goal,
                    r <= goal ? "OK" : "MISSED");
    };
    ratio("BM_OverlapSphere_Ours", "BM_OverlapSphere_BulletContactTest", 0.5, "sphere overlap vs contactTest");
    ratio("BM_Raycast_Ours", "BM_Raycast_BulletRayTest", 1.2, "ray vs rayTest");
    double moved = reporter.Median("BM_MovedOneOfMany_MoveAndQuery"), still = reporter.Median("BM_MovedOneOfMany_QueryOnly");
    if (!std::isnan(moved) && !std::isnan(still)) {
        double added = moved - still;
        std::printf("one body moved among %d statics: sync + query %.0f ns, query alone %.0f ns, the move adds %.0f ns "
                    "(goal <= 2000 ns) %s\n",
                    kColliders, moved, still, added, added <= 2000 ? "OK" : "MISSED");
    }
    double step = reporter.Median("BM_MovedOneOfMany_Step");
    if (!std::isnan(step)) std::printf("fixed step, one body among %d statics: %.1f us\n", kColliders, step / 1e3);
    PrintExactness();
    PrintRayExactness();
    std::fflush(stdout);
    g_movedFew.reset();
    g_worlds.reset();
    benchmark::Shutdown();
    return 0;
}
