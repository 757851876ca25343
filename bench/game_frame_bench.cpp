// Cost of one frame of the real game scene: every component, physics, navigation, UI, tweens and
// animators together, after a minute of play has spawned enemies and started the routines.
// It is the number to watch against a phone's 16.7 ms frame.
#include <benchmark/benchmark.h>

#include "platform/scene/Scene.h"
#include "platform/scene/SceneFile.h"
#include "platform/util/Log.h"

using namespace isles;

static void BM_GameSceneFrame(benchmark::State& state) {
    Log::SetEcho(false);
    Scene scene(1);
    auto errors = LoadSceneFile(scene, std::string(ISLES_SOURCE_DIR) + "/Assets/Scenes/Game.json");
    if (!errors.empty()) {
        state.SkipWithError(errors.front().c_str());
        return;
    }
    for (int i = 0; i < 3600; ++i) scene.Tick(1 / 60.f);
    for (auto _ : state) scene.Tick(1 / 60.f);
    state.counters["components"] = static_cast<double>(scene.AllComponents().size());
}

BENCHMARK(BM_GameSceneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
