#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/scene/SceneHost.h"
#include "platform/util/Log.h"

using namespace isles;

namespace {

// One folder per test process: the test runner starts the cases side by side, and one case must
// not rewrite the files another is reading.
std::string WriteFile(const std::string& name, const std::string& text) {
    auto dir = std::filesystem::temp_directory_path() / ("isles-host-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto path = dir / name;
    std::ofstream(path) << text;
    return path.string();
}

SceneList TwoScenes() {
    WriteFile("a.json", R"({"objects": [{"name": "A"}]})");
    WriteFile("b.json", R"({"objects": [{"name": "B"}]})");
    SceneList list;
    EXPECT_TRUE(list.Load(WriteFile("list.json", R"({"scenes": ["a.json", "b.json"]})")).empty());
    return list;
}

}  // namespace

TEST(SceneHost, DeterministicBackgroundLoadSwapsAfterTheNextFrameAndOnlyOnce) {
    SceneHost host(TwoScenes(), 1);
    host.SetDeterministicLoads(true);
    ASSERT_TRUE(host.OpenIndex(0).empty());
    host.LoadSceneInBackground(1);
    host.LoadSceneInBackground(0);  // a second request while loading is ignored
    EXPECT_TRUE(host.IsLoading());
    host.Tick(0.1f);
    ASSERT_NE(host.Current(), nullptr);
    EXPECT_NE(host.Current()->FindByName("A"), nullptr) << "the current scene runs while the next loads";
    host.Tick(0.1f);
    ASSERT_NE(host.Current(), nullptr);
    EXPECT_NE(host.Current()->FindByName("B"), nullptr);
    EXPECT_FALSE(host.IsLoading());
    EXPECT_EQ(host.Current()->BuildIndex(), 1);
}

TEST(SceneHost, ImmediateLoadReplacesTheSceneAtTheEndOfTheFrame) {
    SceneHost host(TwoScenes(), 1);
    ASSERT_TRUE(host.OpenIndex(1).empty());
    host.LoadScene(0);
    host.Tick(0.1f);
    ASSERT_NE(host.Current(), nullptr);
    EXPECT_NE(host.Current()->FindByName("A"), nullptr);
    host.LoadScene(7);  // no such index: logged, nothing happens
    EXPECT_FALSE(host.IsLoading());
}

// A scene that does not load never tears down the one that runs: the problems are logged and
// the current scene goes on, whether the load was immediate, in the background or by file.
TEST(SceneHost, ALoadThatFailsKeepsTheCurrentSceneRunning) {
    WriteFile("a.json", R"({"objects": [{"name": "A"}]})");
    std::string bad = WriteFile("bad.json", R"({"objects": [{"name": "B", "components": [{"type": "Nope"}]}]})");
    SceneList list;
    ASSERT_TRUE(list.Load(WriteFile("badlist.json", R"({"scenes": ["a.json", "bad.json"]})")).empty());
    const std::string problem = bad + ": $.objects[0].components[0].type: unknown component type 'Nope'";
    for (bool background : {false, true}) {
        SCOPED_TRACE(background ? "background" : "immediate");
        SceneHost host(list, 1);
        host.SetDeterministicLoads(true);
        ASSERT_TRUE(host.OpenIndex(0).empty());
        Scene* running = host.Current();
        LogCapture log;
        Log::SetEcho(false);
        if (background) host.LoadSceneInBackground(1);
        else host.LoadScene(1);
        for (int i = 0; i < 3; ++i) host.Tick(0.1f);
        Log::SetEcho(true);
        ASSERT_EQ(host.Current(), running);
        EXPECT_NE(host.Current()->FindByName("A"), nullptr);
        EXPECT_FALSE(host.IsLoading());
        EXPECT_EQ(host.LastErrors(), std::vector<std::string>{problem});
        EXPECT_TRUE(log.Contains(problem));
        EXPECT_TRUE(log.Contains(bad + ": scene not loaded (1 problem(s)); the current scene goes on"));
        EXPECT_EQ(host.Open(bad), std::vector<std::string>{problem});
        EXPECT_EQ(host.Current(), running);
    }
}
