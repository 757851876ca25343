// Navigation: the navmesh build for a 100 × 100 m world (goal: at most 100 ms) and the crowd
// update with 50 agents (goal: at most 10 µs per agent and frame). The results against the goals
// are printed after the table.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

void BM_CrowdUpdate_50Agents(benchmark::State& state) {
    Rng rnd;
    auto scene = MakeWorld(rnd);
    auto& nav = *scene->Service<NavigationWorld>();
    nav.Build();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < kAgents; ++i) {
        GameObject& go = scene->CreateObject("Enemy");
        go.transform().SetPosition({rnd() * 80 - 40, 0, rnd() * 80 - 40});
        auto& a = go.AddComponent<NavMeshAgent>();
        a.stoppingDistance = 1;
        a.radius = 0.4f;
        agents.push_back(&a);
    }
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

class GoalReporter final : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.iterations > 0)
                ns[r.benchmark_name()] = r.real_accumulated_time * 1e9 / static_cast<double>(r.iterations);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto build = reporter.ns.find("BM_NavMeshBuild_100x100");
    if (build != reporter.ns.end()) {
        double ms = build->second / 1e6;
        std::printf("navmesh build 100x100: %.1f ms (goal <= 100 ms) %s\n", ms, ms <= 100 ? "OK" : "MISSED");
    }
    auto crowd = reporter.ns.find("BM_CrowdUpdate_50Agents");
    if (crowd != reporter.ns.end()) {
        double us = crowd->second / 1e3 / kAgents;
        std::printf("crowd update: %.2f us per agent with %d agents (goal <= 10 us) %s\n", us, kAgents,
                    us <= 10 ? "OK" : "MISSED");
    }
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
