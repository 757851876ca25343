// Navigation: the navmesh build for a 100 × 100 m world (goal: at most 100 ms), the crowd
// update with 50 agents (goal: at most 10 µs per agent and frame), and the worst frame's
// navigation time while ground is revealed and hidden again in that world with the agents
// walking (goal: at most 1 ms of the frame's thread; frames are 2 ms apart, as if the rest of
// the frame ran between them), while obstacles come and go, and while ground beyond the world's
// bounds comes and goes (tiles added to the grid and taken off again; frames 16 ms apart). The results against the goals
// are printed after the table, from the median over every repetition.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GoalReport.h"
#include "platform/core/GameObject.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Scene.h"

using namespace isles;

namespace {

constexpr int kAgents = 50;
constexpr float kFrame = 1.0f / 60;

struct Rng {
    uint32_t s = 99;
    float operator()() {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / 16777216.0f;
    }
};

// A 100 × 100 m island with rocks that block (non-walkable surfaces) and a few carved obstacles.
std::unique_ptr<Scene> MakeWorld(Rng& rnd) {
    auto scene = std::make_unique<Scene>(1);
    GameObject& ground = scene->CreateObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({100, 1, 100});
    ground.AddComponent<NavMeshSurface>();
    for (int i = 0; i < 60; ++i) {
        GameObject& rock = scene->CreateObject("Rock");
        rock.transform().SetPosition({rnd() * 90 - 45, 0.5f, rnd() * 90 - 45});
        rock.AddComponent<BoxCollider>().SetSize({1 + rnd() * 2, 1, 1 + rnd() * 2});
        rock.AddComponent<NavMeshSurface>().walkable = false;
    }
    for (int i = 0; i < 20; ++i) {
        GameObject& tree = scene->CreateObject("Tree");
        tree.transform().SetPosition({rnd() * 90 - 45, 1, rnd() * 90 - 45});
        auto& o = tree.AddComponent<NavMeshObstacle>();
        o.shape = ObstacleShape::Cylinder;
        o.radius = 0.6f;
    }
    return scene;
}

void BM_NavMeshBuild_100x100(benchmark::State& state) {
    Rng rnd;
    auto scene = MakeWorld(rnd);
    auto& nav = *scene->Service<NavigationWorld>();
    for (auto _ : state) benchmark::DoNotOptimize(nav.Build());
    state.counters["ms"] = nav.LastBuildMilliseconds();
}
BENCHMARK(BM_NavMeshBuild_100x100)->Unit(benchmark::kMillisecond);

// kAgents enemy-sized agents at random places of the world.
std::vector<NavMeshAgent*> AddAgents(Scene& scene, Rng& rnd) {
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < kAgents; ++i) {
        GameObject& go = scene.CreateObject("Enemy");
        go.transform().SetPosition({rnd() * 80 - 40, 0, rnd() * 80 - 40});
        auto& a = go.AddComponent<NavMeshAgent>();
        a.stoppingDistance = 1;
        a.radius = 0.4f;
        agents.push_back(&a);
    }
    return agents;
}

void BM_CrowdUpdate_50Agents(benchmark::State& state) {
    Rng rnd;
    auto scene = MakeWorld(rnd);
    auto& nav = *scene->Service<NavigationWorld>();
    nav.Build();
    std::vector<NavMeshAgent*> agents = AddAgents(*scene, rnd);
    auto pick = [&rnd](NavMeshAgent& a) { a.SetDestination({rnd() * 80 - 40, 0, rnd() * 80 - 40}); };
    for (auto* a : agents) pick(*a);
    scene->GetTime().deltaTime = kFrame;
    for (int i = 0; i < 30; ++i) nav.Tick();  // paths found, everyone walking
    size_t frames = 0;
    for (auto _ : state) {
        nav.Tick();
        ++frames;
        if (frames % 30 == 0) {
            state.PauseTiming();
            for (auto* a : agents)
                if (a->remainingDistance() < 1.5f) pick(*a);
            state.ResumeTiming();
        }
    }
    int moving = 0;
    for (auto* a : agents) moving += a->velocity().Length() > 0.05f;
    state.counters["agents"] = kAgents;
    state.counters["moving"] = moving;
}
BENCHMARK(BM_CrowdUpdate_50Agents)->Unit(benchmark::kMicrosecond);

// This thread's CPU time (the machine may be shared) and the wall clock, in ms.
double ThreadMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}
double WallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The world above with 50 walking agents, ticked frame by frame with each navigation tick timed.
struct Walkers {
    Rng rnd;
    std::unique_ptr<Scene> scene = MakeWorld(rnd);
    NavigationWorld& nav = *scene->Service<NavigationWorld>();
    std::vector<NavMeshAgent*> agents;
    double worstMs = 0;      // the frame thread's CPU time in navigation
    double worstWallMs = 0;  // the same on the wall clock, waiting for a worker included
    Walkers() {
        nav.Build();
        agents = AddAgents(*scene, rnd);
        scene->GetTime().deltaTime = kFrame;
        Frames(30);
    }
    static constexpr int kRestMs = 2;  // the rest of a frame, slept between navigation ticks
    int restMs = kRestMs;
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            for (auto* a : agents)
                if (a->remainingDistance() < 1.5f) a->SetDestination({rnd() * 80 - 40, 0, rnd() * 80 - 40});
            ++scene->GetTime().frameCount;
            double t0 = ThreadMs(), w0 = WallMs();
            nav.Tick();
            worstMs = std::max(worstMs, ThreadMs() - t0);
            worstWallMs = std::max(worstWallMs, WallMs() - w0);
            // The rest of a frame (a phone frame is 16 ms): work handed to a worker runs meanwhile.
            std::this_thread::sleep_for(std::chrono::milliseconds(restMs));
        }
    }
};

// Walkable ground revealed and hidden again, `frames` frames after each change, `restMs` of the rest
// of a frame between ticks: the worst navigation frame of the cycle.
void RevealCycle(benchmark::State& state, const char* name, Vec3 position, Vec3 size, int frames, int restMs) {
    Walkers w;
    w.restMs = restMs;
    GameObject& ground = w.scene->CreateObject(name);
    ground.transform().SetPosition(position);
    ground.AddComponent<BoxCollider>().SetSize(size);
    ground.AddComponent<NavMeshSurface>();
    ground.SetActive(false);
    w.Frames(20);
    w.worstMs = w.worstWallMs = 0;
    for (auto _ : state) {
        ground.SetActive(true);
        w.Frames(frames);
        ground.SetActive(false);
        w.Frames(frames);
    }
    state.counters["worst_ms"] = w.worstMs;
    state.counters["worst_wall_ms"] = w.worstWallMs;
}

// A walkable causeway (20 × 4 m, inside the world's bounds), 40 frames after each change.
void BM_NavRevealWorstFrame(benchmark::State& state) {
    RevealCycle(state, "Causeway", {0, 0.25f, 10}, {20, 0.5f, 4}, 40, Walkers::kRestMs);
}
BENCHMARK(BM_NavRevealWorstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// An island beyond the world's bounds, frames 16 ms apart as on a phone: the grid gains its tiles (and
// loses them again), one a frame, with no full build.
void BM_NavFarRevealWorstFrame(benchmark::State& state) {
    RevealCycle(state, "FarIsland", {70, -0.5f, 0}, {20, 1, 20}, 30, 16);
}
BENCHMARK(BM_NavFarRevealWorstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

// Three obstacles switched off and on again every 10 frames (nodes depleting and growing back).
void BM_NavObstacleChurnWorstFrame(benchmark::State& state) {
    Walkers w;
    std::vector<NavMeshObstacle*> obstacles;
    for (int i = 0; i < 3; ++i) {
        GameObject& go = w.scene->CreateObject("Node");
        go.transform().SetPosition({-20.0f + 20 * i, 1, -20});
        auto& o = go.AddComponent<NavMeshObstacle>();
        o.radius = 0.8f;
        obstacles.push_back(&o);
    }
    w.Frames(10);
    w.worstMs = w.worstWallMs = 0;
    for (auto _ : state) {
        for (auto* o : obstacles) o->SetEnabled(!o->enabled());
        w.Frames(10);
    }
    state.counters["worst_ms"] = w.worstMs;
    state.counters["worst_wall_ms"] = w.worstWallMs;
}
BENCHMARK(BM_NavObstacleChurnWorstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double build = reporter.Median("BM_NavMeshBuild_100x100");
    if (!std::isnan(build)) {
        double ms = build / 1e6;
        std::printf("navmesh build 100x100: %.1f ms (goal <= 100 ms) %s\n", ms, ms <= 100 ? "OK" : "MISSED");
    }
    double crowd = reporter.Median("BM_CrowdUpdate_50Agents");
    if (!std::isnan(crowd)) {
        double us = crowd / 1e3 / kAgents;
        std::printf("crowd update: %.2f us per agent with %d agents (goal <= 10 us) %s\n", us, kAgents,
                    us <= 10 ? "OK" : "MISSED");
    }
    auto worst = [&reporter](const char* name, const char* what) {
        double cpu = reporter.Counter(name, "worst_ms"), wall = reporter.Counter(name, "worst_wall_ms");
        if (std::isnan(cpu)) return;
        std::printf("worst navigation frame %s: %.2f ms of the frame's thread, %.2f ms wall (goal <= 1 ms) %s\n", what,
                    cpu, wall, cpu <= 1 ? "OK" : "MISSED");
    };
    worst("BM_NavRevealWorstFrame", "while ground is revealed and hidden");
    worst("BM_NavObstacleChurnWorstFrame", "while obstacles come and go");
    worst("BM_NavFarRevealWorstFrame", "while ground beyond the bounds is revealed and hidden");
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
