#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "LevelLoader.h"
#include "SceneLoader.h"
#include "platform/animation/Animator.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/scene/InputScript.h"
#include "platform/scene/SceneHost.h"
#include "platform/ui/Button.h"
#include "Lookup.h"

using namespace isles;

namespace {

const std::string kFlow = std::string(ISLES_SOURCE_DIR) + "/tests/fixtures/SceneFlow/";

// Counts how often a scene holding it was built.
class LoadCounter : public Component {
    ISLES_COMPONENT(LoadCounter)
public:
    static int& Loads() {
        static int n = 0;
        return n;
    }
    void Awake() override { ++Loads(); }
};
ISLES_REGISTER_COMPONENT(LoadCounter)

struct FlowRun {
    SceneHost host;
    explicit FlowRun(int startIndex, const char* list = "SceneList.json") : host(List(list), 5) {
        LoadCounter::Loads() = 0;
        for (auto& e : host.OpenIndex(startIndex)) ADD_FAILURE() << e;
    }
    static SceneList List(const char* file) {
        SceneList list;
        for (auto& e : list.Load(kFlow + file)) ADD_FAILURE() << e;
        return list;
    }
    int Index() { return host.Current() ? host.Current()->BuildIndex() : -1; }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) host.Tick(1.0f / 60);
    }
    // Frames until the background load of the game has swapped it in; the file is read on a
    // worker thread, so the frames are spaced out in real time. The bound is a minute of real
    // time, not a count of frames: a sanitizer build on a busy two-core machine can take seconds.
    int FramesUntilGame() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (int frames = 1; std::chrono::steady_clock::now() < end; ++frames) {
            host.Tick(1.0f / 60);
            if (Index() == 1) return frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return -1;
    }
};

TEST(SceneFlow, TheTitleLoadsTheGameInTheBackground) {
    FlowRun run(0);
    EXPECT_EQ(LoadCounter::Loads(), 1);
    EXPECT_GT(run.FramesUntilGame(), 0);
    EXPECT_NE(FindObjectOfType<SceneLoader>(*run.host.Current()), nullptr);
}

// Scene 0 of this list is a plain scene, so nothing but the presses can load it.
TEST(SceneFlow, TheHomeButtonReturnsToSceneZeroOneSecondLaterAndTwoQuickPressesLoadItOnce) {
    FlowRun run(1, "HomeList.json");
    auto& loader = lookup::TheOne<SceneLoader>(*run.host.Current());
    auto* fade = loader.transition.Get();
    Button& home = lookup::ComponentOn<Button>(*run.host.Current(), "Button_Home");
    run.Run(0.5f);
    ASSERT_TRUE(home.Click());
    run.Run(0.25f);
    ASSERT_TRUE(home.Click());
    run.host.Tick(1.0f / 60);
    EXPECT_TRUE(fade->IsInState("FadeOut"));
    run.Run(0.7f);  // 0.95 s after the first press
    EXPECT_EQ(run.Index(), 1);
    run.Run(0.1f);
    EXPECT_EQ(run.Index(), 0);
    run.Run(2.0f);
    EXPECT_EQ(LoadCounter::Loads(), 1);
}

}  // namespace
