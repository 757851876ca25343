// Cost of one frame of the tween service with many tweens running at once. The goal is at most
// 35 ns per tween per frame with 64,000 active tweens (items/s in the report: tweens advanced).
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchGoals.h"
#include "platform/scene/Scene.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/OpacityGroup.h"

using namespace isles;

namespace {

// A mix like a busy scene's: moves, scales, turns and fades, eases varied, each on its own
// object, looping forever so the count stays put.
void BM_TweenFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Scene scene(1);
    TweenManager& tweens = *scene.Service<TweenManager>();
    const Ease eases[] = {Ease::OutQuad, Ease::Linear, Ease::OutBack, Ease::InOutSine, Ease::Flash};
    for (int i = 0; i < count; ++i) {
        GameObject& go = scene.CreateObject("t");
        Transform& t = go.transform();
        float f = static_cast<float>(i % 97);
        Tween tw;
        switch (i % 4) {
            case 0: tw = tweens.LocalMove(t, {f, 1, -f}, 0.5f + 0.01f * f); break;
            case 1: tw = tweens.Scale(t, 1.1f, 0.1f); break;
            case 2: tw = tweens.LocalRotate(t, Quat::FromYaw(f * 3), 0.35f); break;
            default: tw = tweens.Fade(go.AddComponent<OpacityGroup>(), 0, 0.35f); break;
        }
        tw.SetEase(eases[i % 5]).SetLoops(-1, true);
    }
    scene.Tick(1.0f / 60);  // creation frame
    TweenManager* manager = &tweens;
    for (auto _ : state) {
        ++scene.GetTime().frameCount;
        scene.GetTime().deltaTime = scene.GetTime().unscaledDeltaTime = 1.0f / 60;
        manager->Tick();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_tween"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenFrame)->Arg(1000)->Arg(64000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    using bench_goals::Goal;
    return bench_goals::RunWithGoals(
        argc, argv, {Goal{"tween walk per tween, 64,000 tweens", "BM_TweenFrame/64000", "ns_per_tween", 1e9, 35, true, "ns"}});
}
