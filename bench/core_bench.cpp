// Frame dispatch and routine resume costs of the scene's frame loop.
// Goals: ≤ 5 ns per component per frame with 10,000 components of mixed classes created in a
// shuffled order (so the indirect calls are not predicted for free, as in a real scene);
// ≤ 200 ns per routine resume including the scheduler. The goal lines follow the table.
// FindObjectOfType independent of the scene's size (the ByCast runs are the walk over every
// component that the scene's index replaced).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "BenchGoals.h"

#include "platform/core/GameObject.h"
#include "platform/routines/RoutineRunner.h"
#include "platform/scene/Scene.h"

using namespace isles;

namespace {

int g_sink = 0;

class SpinA : public Behaviour {
    ISLES_COMPONENT(SpinA)
public:
    void Update() override { g_sink += 1; }
};
class SpinB : public Behaviour {
    ISLES_COMPONENT(SpinB)
public:
    void Update() override { g_sink ^= 3; }
    void LateUpdate() override { g_sink += 2; }
};
class SpinC : public Component {
    ISLES_COMPONENT(SpinC)
public:
    void Update() override { g_sink -= 1; }
};
class Idle : public Component {  // no frame hooks: never visited after its first frame
    ISLES_COMPONENT(Idle)
};

class Waiter : public Behaviour {
    ISLES_COMPONENT(Waiter)
public:
    Routine Loop() {
        for (;;) co_await NextFrame();
    }
};

benchmark::Counter PerItem(benchmark::State& state, int n) {
    return benchmark::Counter(static_cast<double>(state.iterations()) * n,
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A whole frame of 10,000 components (2,500 objects × 4 classes, one of which has no hooks),
// created with the classes in a fixed cycle, or (second argument 1) in a shuffled order. The scene
// runs them class by class either way, so the two should cost the same; BM_BareVirtualCalls shows
// what the shuffled order would cost if they ran as created.
void BM_FrameDispatch(benchmark::State& state) {
    Scene scene(1);
    const int n = static_cast<int>(state.range(0));
    std::vector<int> kinds(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) kinds[static_cast<size_t>(i)] = i % 4;
    if (state.range(1)) std::shuffle(kinds.begin(), kinds.end(), std::mt19937(12345));
    for (int i = 0; i < n; i += 4) {
        GameObject& go = scene.CreateObject("o");
        for (int k = i; k < i + 4 && k < n; ++k) {
            switch (kinds[static_cast<size_t>(k)]) {
                case 0: go.AddComponent<SpinA>(); break;
                case 1: go.AddComponent<SpinB>(); break;
                case 2: go.AddComponent<SpinC>(); break;
                default: go.AddComponent<Idle>(); break;
            }
        }
    }
    scene.Tick(1 / 60.f);
    for (auto _ : state) scene.Tick(1 / 60.f);
    state.counters["s_per_component"] = PerItem(state, n);
    benchmark::DoNotOptimize(g_sink);
}

// A small scene's frame while 100 disabled components wait for their Start (switched off in the
// scene file, say): the waiting list is walked every frame and should cost no allocation.
void BM_FrameWithWaitingStarts(benchmark::State& state) {
    Scene scene(1);
    for (int i = 0; i < 4; ++i) scene.CreateObject("o").AddComponent<SpinA>();
    for (int i = 0; i < 100; ++i) {
        GameObject& go = scene.CreateObject("off");
        go.AddComponent<SpinB>().SetEnabled(false);
    }
    scene.Tick(1 / 60.f);
    for (auto _ : state) scene.Tick(1 / 60.f);
    benchmark::DoNotOptimize(g_sink);
}

// The same components called straight from a vector, with no lifecycle checks. Cycled, it is the
// floor under the frame walk (the difference to BM_FrameDispatch is the scene's bookkeeping); the
// shuffled run (second argument 1) shows what unpredicted indirect calls cost by themselves, about
// 8 ns each here, which the scene's class-by-class walk avoids.
void BM_BareVirtualCalls(benchmark::State& state) {
    Scene scene(1);
    const int n = static_cast<int>(state.range(0));
    std::vector<Component*> calls;
    std::vector<Component*> late;
    for (int i = 0; i < n; i += 4) {
        GameObject& go = scene.CreateObject("o");
        calls.push_back(&go.AddComponent<SpinA>());
        calls.push_back(&go.AddComponent<SpinB>());
        late.push_back(calls.back());
        calls.push_back(&go.AddComponent<SpinC>());
        go.AddComponent<Idle>();
    }
    if (state.range(1)) std::shuffle(calls.begin(), calls.end(), std::mt19937(12345));
    calls.insert(calls.end(), late.begin(), late.end());  // B's late pass
    for (auto _ : state)
        for (Component* c : calls) c->Update();
    state.counters["s_per_component"] = PerItem(state, n);
    benchmark::DoNotOptimize(g_sink);
}

// The scheduler's pass over 10,000 routines that each wait one frame.
void BM_RoutineResume(benchmark::State& state) {
    Scene scene(1);
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject& go = scene.CreateObject("w");
        auto& w = go.AddComponent<Waiter>();
        StartRoutine(w, w.Loop());
    }
    for (auto _ : state) {
        ++scene.GetTime().frameCount;
        scene.Routines().Tick();
    }
    state.counters["s_per_resume"] = PerItem(state, n);
}

// Searches in a scene of n components of mixed classes plus one Target made last: the index reads
// the Target list, the walk it replaced cast every live component.
class Target : public Component {
    ISLES_COMPONENT(Target)
};

struct SearchScene {
    Scene scene{1};
    GameObject* holder = nullptr;
    explicit SearchScene(int n) {
        for (int i = 0; i < n; i += 4) {
            GameObject& go = scene.CreateObject("o");
            go.AddComponent<SpinA>();
            go.AddComponent<SpinB>();
            go.AddComponent<SpinC>();
            go.AddComponent<Idle>();
        }
        holder = &scene.CreateObject("holder");
        holder->AddComponent<SpinA>();
        holder->AddComponent<SpinB>();
        holder->AddComponent<SpinC>();
        holder->AddComponent<Idle>();
        holder->AddComponent<Target>();
        scene.Tick(1 / 60.f);
    }
};

template <class T>
T* FindByCast(SceneContext& scene) {
    for (Component* c : scene.AllComponents()) {
        if (c->IsDestroying() || !c->gameObject().activeInHierarchy()) continue;
        if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> FindAllByCast(SceneContext& scene) {
    std::vector<T*> out;
    for (Component* c : scene.AllComponents()) {
        if (c->IsDestroying() || !c->gameObject().activeInHierarchy()) continue;
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
}

void BM_FindObjectOfType(benchmark::State& state) {
    SearchScene s(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(FindObjectOfType<Target>(s.scene));
}

void BM_FindObjectOfTypeByCast(benchmark::State& state) {
    SearchScene s(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(FindByCast<Target>(s.scene));
}

// A quarter of the scene matches.
void BM_FindObjectsOfType(benchmark::State& state) {
    SearchScene s(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(FindObjectsOfType<SpinC>(s.scene).size());
}

void BM_FindObjectsOfTypeByCast(benchmark::State& state) {
    SearchScene s(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(FindAllByCast<SpinC>(s.scene).size());
}

// The last of an object's six components (its transform first).
void BM_GetComponent(benchmark::State& state) {
    SearchScene s(4);
    for (auto _ : state) benchmark::DoNotOptimize(s.holder->GetComponent<Target>());
}

void BM_GetComponentByCast(benchmark::State& state) {
    SearchScene s(4);
    auto byCast = [&]() -> Target* {
        for (auto& c : s.holder->Components())
            if (auto* t = dynamic_cast<Target*>(c.get())) return t;
        return nullptr;
    };
    for (auto _ : state) benchmark::DoNotOptimize(byCast());
}

}  // namespace

BENCHMARK(BM_FrameDispatch)->Args({4, 0})->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithWaitingStarts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareVirtualCalls)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoutineResume)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindObjectOfType)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_FindObjectOfTypeByCast)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindObjectsOfType)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindObjectsOfTypeByCast)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetComponent)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_GetComponentByCast)->Unit(benchmark::kNanosecond);
int main(int argc, char** argv) {
    using bench_goals::Goal;
    return bench_goals::RunWithGoals(
        argc, argv,
        {
            Goal{"dispatch per component, shuffled classes", "BM_FrameDispatch/10000/1", "s_per_component", 1e9, 5,
                 true, "ns"},
            Goal{"dispatch per component, cycled classes", "BM_FrameDispatch/10000/0", "s_per_component", 1e9, 5,
                 true, "ns"},
            Goal{"routine resume", "BM_RoutineResume/10000", "s_per_resume", 1e9, 200, true, "ns"},
        });
}
