// Physics queries on a world of 10,000 static colliders, each against raw Bullet on the same
// world (the same shapes at the same places) in the same run:
//  - our sphere overlap (radius 10, about 20 hits) against Bullet's contactTest with a sphere;
//    goal: ours at most 0.5× its time, and exact where it is not (both are checked against a
//    brute-force exact count);
//  - our 20-unit ray against a raw rayTest with the same flags; goal: at most 1.2×. A raw ray
//    that also skips hits at its start (as ours do) is timed too; both are checked against a
//    brute-force exact answer (Bullet's convex cast rounds box edges by the shape margin).
// The ratios and the exactness counts are printed after the table.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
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

struct ContactCounter final : btCollisionWorld::ContactResultCallback {
    std::set<const btCollisionObject*> hits;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (cp.getDistance() <= 0) hits.insert(a->getCollisionObject() == nullptr ? b->getCollisionObject()
                                                                                   : b->getCollisionObject());
        return 0;
    }
};

int ContactTestCount(Worlds& w, btCollisionObject& probe, Vec3 c) {
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
    ContactCounter cb;
    w.raw->contactTest(&probe, cb);
    return static_cast<int>(cb.hits.size());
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
BENCHMARK(BM_OverlapSphere_Ours);

void BM_OverlapSphere_BulletContactTest(benchmark::State& state) {
    Worlds& w = W();
    btSphereShape sphere(kOverlapRadius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    size_t i = 0, hits = 0;
    for (auto _ : state) hits += static_cast<size_t>(ContactTestCount(w, probe, w.centers[i++ % kQueries]));
    state.counters["hits/query"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapSphere_BulletContactTest);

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
BENCHMARK(BM_Raycast_Ours);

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
BENCHMARK(BM_Raycast_BulletRayTest);

struct SkipStartCallback final : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool n) override {
        if (r.m_hitFraction * kRayLength <= 1e-4f) return m_closestHitFraction;
        return ClosestRayResultCallback::addSingleResult(r, n);
    }
};
void BM_Raycast_BulletSkipStart(benchmark::State& state) { RawBulletRays<SkipStartCallback>(state); }
BENCHMARK(BM_Raycast_BulletSkipStart);

// Keeps each benchmark's time per iteration for the ratio lines.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.iterations > 0)
                ns[r.benchmark_name()] = r.real_accumulated_time * 1e9 / static_cast<double>(r.iterations);
    }
};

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

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&reporter](const char* ours, const char* raw, double goal, const char* what) {
        auto a = reporter.ns.find(ours), b = reporter.ns.find(raw);
        if (a == reporter.ns.end() || b == reporter.ns.end()) return;
        double r = a->second / b->second;
        std::printf("%s: ours %.0f ns, raw %.0f ns, ratio %.2f (goal <= %.2f) %s\n", what, a->second, b->second, r,
                    goal, r <= goal ? "OK" : "MISSED");
    };
    ratio("BM_OverlapSphere_Ours", "BM_OverlapSphere_BulletContactTest", 0.5, "sphere overlap vs contactTest");
    ratio("BM_Raycast_Ours", "BM_Raycast_BulletRayTest", 1.2, "ray vs rayTest");
    PrintExactness();
    PrintRayExactness();
    std::fflush(stdout);
    g_worlds.reset();
    benchmark::Shutdown();
    return 0;
}
