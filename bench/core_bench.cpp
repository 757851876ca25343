// Frame dispatch and routine resume costs of the scene's frame loop.
// Goals: ≤ 10 ns per component per frame with 10,000 components of mixed classes;
// ≤ 200 ns per routine resume including the scheduler.
#include <benchmark/benchmark.h>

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

// A whole frame of 10,000 components (2,500 objects × 4 classes, one of which has no hooks).
void BM_FrameDispatch(benchmark::State& state) {
    Scene scene(1);
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; i += 4) {
        GameObject& go = scene.CreateObject("o");
        go.AddComponent<SpinA>();
        go.AddComponent<SpinB>();
        go.AddComponent<SpinC>();
        go.AddComponent<Idle>();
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

// The floor under the frame walk: the same components called straight from a vector, with no
// lifecycle checks. The difference to BM_FrameDispatch is what the scene's bookkeeping costs.
void BM_BareVirtualCalls(benchmark::State& state) {
    Scene scene(1);
    const int n = static_cast<int>(state.range(0));
    std::vector<Component*> calls;
    for (int i = 0; i < n; i += 4) {
        GameObject& go = scene.CreateObject("o");
        calls.push_back(&go.AddComponent<SpinA>());
        calls.push_back(&go.AddComponent<SpinB>());
        calls.push_back(&go.AddComponent<SpinC>());
        go.AddComponent<Idle>();
    }
    for (int i = 0; i < n / 4; ++i) calls.push_back(calls[static_cast<size_t>(i) * 3 + 1]);  // B's late pass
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

}  // namespace

BENCHMARK(BM_FrameDispatch)->Arg(4)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithWaitingStarts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareVirtualCalls)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoutineResume)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
