// Cost of the animation phase with many animators playing looping clips that carry events (an
// attack swing, a footstep), on frames where no event is due, as on most frames. Goal: no
// allocation per frame, so the cost is the clip walk and the pose.
#include <benchmark/benchmark.h>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/scene/Scene.h"

using namespace isles;

namespace {

AnimatorController SwingController() {
    AnimatorController c;
    AnimState swing;
    swing.name = "Swing";
    swing.clip.length = 1000;  // the event stays ahead of the playhead for the whole run
    swing.clip.loop = true;
    swing.clip.events.push_back({999, "OnSwingHit", "heavy"});
    swing.clip.events.push_back({999.5f, "OnSwingEnd", ""});
    KeyTrack track;
    track.keys = {{0, Vec3{0, 0, 0}}, {1000, Vec3{0, 1, 0}}};
    swing.clip.tracks.push_back(track);
    c.states.push_back(swing);
    return c;
}

void BM_AnimationPhase(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Scene scene(1);
    for (int i = 0; i < count; ++i) scene.CreateObject("a").AddComponent<Animator>().SetController(SwingController());
    AnimationSystem& animation = *scene.Service<AnimationSystem>();
    scene.Tick(1 / 60.f);
    for (auto _ : state) {
        ++scene.GetTime().frameCount;
        animation.Tick();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(BM_AnimationPhase)->Arg(200)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
