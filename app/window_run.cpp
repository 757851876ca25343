#include "app/WindowRun.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/AutoPlay.h"
#include "app/HeadlessRun.h"
#include "app/SaveSession.h"
#include "platform/util/AtomicFile.h"
#include "platform/render/FrameClock.h"
#include "platform/render/GameWindow.h"
#include "platform/render/WindowClient.h"
#include "platform/util/Log.h"

namespace isles {

namespace {

// A terminal's Ctrl-C or a SIGTERM ends the play loop at the next frame, so the run closes at once
// (saving as on any clean exit) and prints its summary.
volatile std::sig_atomic_t stopRequested = 0;
void RequestStop(int) { stopRequested = 1; }

int Fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    return 2;
}

// Renders at fixed 1/60 s steps as fast as it can until the game time is reached, so the same
// scene, seed and input always give the same picture.
int RunToScreenshot(const RunOptions& opt, WindowClient& client, SceneHost& host) {
    const float dt = 1.0f / 60.0f;
    while (client.PollEvents()) {
        client.Step(dt);
        Scene* scene = host.Current();
        if (!scene) return Fail("scene load failed");
        if (scene->GetTime().time + kTimeEpsilon >= opt.screenshotAt) {
            if (!client.Capture().WritePng(opt.screenshotFile))
                return std::fprintf(stderr, "cannot write the screenshot to %s\n", opt.screenshotFile.c_str()), 1;
            std::printf("isles: screenshot at game time %.2f s written to %s\n", scene->GetTime().time,
                        opt.screenshotFile.c_str());
            return 0;
        }
        client.Present();
    }
    return Fail("the window was closed before the screenshot was taken");
}

int Play(const RunOptions& opt, WindowClient& client, SceneHost& host) {
    std::signal(SIGTERM, RequestStop);
    std::signal(SIGINT, RequestStop);
    FrameClock clock(opt.fps);
    int frames = 0;
    while (!stopRequested && client.PollEvents()) {
        client.Step(clock.Tick());
        client.Present();
        ++frames;
        if (opt.seconds >= 0 && client.RunSeconds() >= opt.seconds) break;
        clock.WaitForNextFrame();
    }
    if (Scene* scene = host.Current())
        std::printf("isles: window run, scene %s, %d frames, %.1f s of real time, game time %.2f s%s\n",
                    scene->SourcePath().c_str(), frames, client.RunSeconds(), scene->GetTime().time,
                    stopRequested ? ", stopped by a signal" : "");
    std::fflush(stdout);
    return 0;
}

}  // namespace

int RunWindow(const RunOptions& opt) {
    SceneList list;
    if (int rc = ReadSceneList(opt, list)) return rc;
    SceneHost host(list, opt.seed);
    host.SetDeveloperKeys(opt.devKeys);
    if (int rc = OpenScene(opt, host)) return rc;
    InputScript script;
    if (int rc = LoadInputScript(opt, script)) return rc;

    GameWindow window;
    GameWindow::Options wo;
    wo.title = "Isles";
    wo.width = opt.windowWidth;
    wo.height = opt.windowHeight;
    std::string error;
    if (!window.Open(wo, error)) return Fail(error);
    const bool shot = !opt.screenshotFile.empty();
    WindowClient::Options co;
    co.pauseWhenUnfocused = !shot;
    co.screenshotPrefix = "screenshots/isles";
    AutoPlay bot(opt.seed);
    // A person's play is kept in the user's data folder; bot, scripted and screenshot runs keep
    // nothing unless --save names a file.
    std::optional<SaveSession> save;
    if (!opt.saveFile.empty()) save.emplace(opt.saveFile, std::filesystem::path());
    else if (!shot && !opt.autoplay && opt.inputScript.empty()) save.emplace(std::filesystem::path(), UserDataFolder("isles"));
    co.beforeTick = [&](Scene& scene) {
        if (save) save->BeforeTick(scene);
        if (opt.autoplay) bot.Step(scene);
    };
    if (save) co.onPause = [&save](Scene& scene) { save->SaveNow(&scene); };
    WindowClient client(window, host, opt.inputScript.empty() ? nullptr : &script, co);
    int rc = shot ? RunToScreenshot(opt, client, host) : Play(opt, client, host);
    if (save) save->SaveNow(host.Current());  // a clean exit
    return rc;
}

}  // namespace isles
