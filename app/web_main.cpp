// The isles page: the same game, window client and bot as the desktop window, stepped by the
// browser's animation frames. Options come from the page's address (?seed=3&autoplay=1&fixed=1),
// which the page passes on as arguments. The page reads the game's state through isles_status()
// (a JSON text), which the browser test and the frame-time report use.
//
// A person's play is kept in the browser's own storage (IndexedDB, mounted over the save folder):
// it is read in before the first step, and every change to a save file is synced back, so the
// autosave, a pause and a hidden page (which gets no more frames) all last. Runs of the bot, of an
// input script or at fixed steps keep nothing unless the address asks for it (save=1).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameSave.h"
#include "app/AutoPlay.h"
#include "app/HeadlessRun.h"
#include "app/SaveSession.h"
#include "app/WebFrameStats.h"
#include "platform/core/GameObject.h"
#include "platform/render/GameWindow.h"
#include "platform/render/WindowClient.h"
#include "platform/scene/SceneDump.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/util/AtomicFile.h"
#include "platform/util/Log.h"

using namespace isles;

namespace {

// Mounts the browser's storage over `folder` and reads what it keeps into it; the game's first
// step waits for isles_storage_loaded. A hidden or closed page gets no more frames, so it saves
// from the event itself.
EM_JS(void, MountBrowserStorage, (const char* folder), {
    const path = UTF8ToString(folder);
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, (err) => {
        if (err) console.warn('isles: the browser storage could not be read (' + err + '); nothing will be kept');
        Module['_isles_storage_loaded'](err ? 0 : 1);
    });
    document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'hidden') Module['_isles_save_now']();
    });
    window.addEventListener('pagehide', () => Module['_isles_save_now']());
});

// Writes the files changed since the last sync to the browser's storage. One sync runs at a time;
// a change during one is synced right after it.
EM_JS(void, SyncBrowserStorage, (), {
    if (Module.islesSyncing) { Module.islesSyncAgain = true; return; }
    Module.islesSyncing = true;
    const done = (err) => {
        if (err) console.warn('isles: the game could not be kept in the browser storage: ' + err);
        if (Module.islesSyncAgain) {
            Module.islesSyncAgain = false;
            FS.syncfs(false, done);
            return;
        }
        Module.islesSyncing = false;
        Module['_isles_storage_synced']();
    };
    FS.syncfs(false, done);
});

struct WebSession {
    RunOptions opt;
    bool fixedStep = false;  // every animation frame advances exactly 1/60 s (reproducible runs)
    int stepsPerFrame = 1;   // fixed steps per animation frame (a test that fast-forwards)
    double until = 0;        // fixed steps: stop after this many game seconds (as --seconds does)
    SceneList list;
    std::unique_ptr<SceneHost> host;
    InputScript script;
    GameWindow window;
    std::unique_ptr<WindowClient> client;
    std::unique_ptr<AutoPlay> bot;
    int saveOption = -1;  // save=0/1 from the address; -1: keep a person's play only
    std::optional<SaveSession> save;
    enum class Storage { None, Loading, Ready, Unavailable } storage = Storage::None;
    long syncs = 0;  // syncs to the browser's storage that finished
    WebFrameStats stats;
    double lastMs = 0;
    long frames = 0;
    std::string status;
};

WebSession* session = nullptr;

// The page's size in CSS pixels; the canvas fills it.
void FitToPage(WebSession& s) {
    double w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    int iw = static_cast<int>(w), ih = static_cast<int>(h);
    Vec2 now = s.window.Size();
    if (iw > 0 && ih > 0 && (iw != static_cast<int>(now.x) || ih != static_cast<int>(now.y)))
        SDL_SetWindowSize(s.window.Handle(), iw, ih);
}

void Frame() {
    WebSession& s = *session;
    if (s.storage == WebSession::Storage::Loading) return;  // the saved game is not read in yet
    double now = emscripten_get_now();
    float dt = s.lastMs > 0 ? static_cast<float>(std::clamp((now - s.lastMs) / 1000.0, 0.0, 0.25)) : 1.0f / 60.0f;
    s.lastMs = now;
    FitToPage(s);
    if (!s.client->PollEvents()) {
        if (s.save) s.save->SaveNow(s.host->Current());
        emscripten_cancel_main_loop();
        return;
    }
    int steps = s.fixedStep ? s.stepsPerFrame : 1;
    for (int i = 0; i < steps; ++i) {
        if (s.fixedStep && s.until > 0 && s.frames >= static_cast<long>(s.until * 60 + 0.5)) break;
        double t0 = emscripten_get_now();
        s.client->Step(s.fixedStep ? 1.0f / 60.0f : dt);
        s.stats.Add(emscripten_get_now() - t0);
        ++s.frames;
    }
    s.client->Present();
}

RunOptions OptionsFrom(int argc, char** argv, WebSession& s) {
    RunOptions opt;
    opt.sceneList = "/Assets/Scenes/SceneList.json";
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i], value = argv[i + 1];
        if (key == "scene") opt.scene = value;
        else if (key == "seed") opt.seed = std::strtoull(value.c_str(), nullptr, 10);
        else if (key == "autoplay") opt.autoplay = value == "1";
        else if (key == "input") opt.inputScript = value;
        else if (key == "fixed") s.fixedStep = value == "1";
        else if (key == "steps") s.stepsPerFrame = std::clamp(std::atoi(value.c_str()), 1, 600);
        else if (key == "until") s.until = std::clamp(std::atof(value.c_str()), 0.0, 86400.0);
        else if (key == "save") s.saveOption = value == "1" ? 1 : 0;
        else std::fprintf(stderr, "isles: unknown page option '%s'\n", key.c_str());
    }
    return opt;
}

}  // namespace

extern "C" {

// The game's state for the page: frames, the scene and its game time, pause, the player's place,
// which screen panels are open, where the buttons are, the saved game (kept at all, the browser
// storage's state, syncs so far, resumed) and the frame times measured so far.
EMSCRIPTEN_KEEPALIVE const char* isles_status() {
    if (!session || !session->host) return "{}";
    WebSession& s = *session;
    nlohmann::json j;
    j["frames"] = s.frames;
    j["paused"] = s.client->Paused();
    Scene* scene = s.host->Current();
    if (scene) {
        j["scene"] = scene->SourcePath();
        j["gameTime"] = scene->GetTime().time;
        if (GameObject* player = scene->FindByName("Player")) {
            Vec3 p = player->transform().position();
            j["player"] = {p.x, p.y, p.z};
        }
        std::vector<std::string> open;
        for (const char* name : {"SideQuests", "ResourceMenu", "InfoMenu", "HomeDialog"})
            if (GameObject* o = scene->FindByName(name); o && o->activeInHierarchy()) open.push_back(name);
        j["open"] = open;
        // Where a thumb would go, in the page's pixels: the stick and a few buttons.
        nlohmann::json targets = nlohmann::json::object();
        if (UiSystem* ui = scene->Service<UiSystem>()) {
            for (const char* name : {"Joystick", "Button_Quests", "Button_Home", "Button_Yes"}) {
                GameObject* o = scene->FindByName(name);
                UiRect* rect = o ? o->GetComponent<UiRect>() : nullptr;
                if (auto c = rect ? ui->ScreenCenter(*rect) : std::nullopt) targets[name] = {c->x, c->y};
            }
        }
        j["targets"] = targets;
    }
    nlohmann::json save = {{"kept", s.save.has_value()}, {"syncs", s.syncs}};
    static const char* kStorage[] = {"none", "loading", "ready", "unavailable"};
    save["storage"] = kStorage[static_cast<int>(s.storage)];
    if (GameSave* game = scene ? FindObjectOfType<GameSave>(*scene) : nullptr) save["resumed"] = game->Resumed();
    j["save"] = save;
    j["frameMs"] = s.stats.Summary();
    s.status = j.dump();
    return s.status.c_str();
}

// The dump of the running scene (every live object with its fields), as `--dump` writes it, so a
// run in the page can be compared with the same run on the desktop.
// Saves the game now (the page is being hidden or closed); the sync to the browser's storage
// follows. 1 when a save was written.
EMSCRIPTEN_KEEPALIVE int isles_save_now() {
    if (!session || !session->save || !session->host) return 0;
    Scene* scene = session->host->Current();
    GameSave* game = scene ? FindObjectOfType<GameSave>(*scene) : nullptr;
    return game && game->SaveNow() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void isles_storage_loaded(int ok) {
    session->storage = ok ? WebSession::Storage::Ready : WebSession::Storage::Unavailable;
}

EMSCRIPTEN_KEEPALIVE void isles_storage_synced() { ++session->syncs; }

EMSCRIPTEN_KEEPALIVE const char* isles_dump() {
    Scene* scene = session && session->host ? session->host->Current() : nullptr;
    session->status = scene ? DumpScene(*scene).dump(2) : "{}";
    return session->status.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
    session = new WebSession();  // lives as long as the page: the loop outlives main
    WebSession& s = *session;
    s.opt = OptionsFrom(argc, argv, s);
    if (auto errors = s.list.Load(s.opt.sceneList); !errors.empty()) {
        for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 2;
    }
    s.host = std::make_unique<SceneHost>(s.list, s.opt.seed);
    if (s.fixedStep) s.host->SetDeterministicLoads(true);
    if (int rc = OpenScene(s.opt, *s.host)) return rc;
    if (int rc = LoadInputScript(s.opt, s.script)) return rc;

    GameWindow::Options wo;
    wo.title = "Isles";
    double w = 540, h = 960;
    emscripten_get_element_css_size("#canvas", &w, &h);
    wo.width = std::max(1, static_cast<int>(w));
    wo.height = std::max(1, static_cast<int>(h));
    std::string error;
    if (!s.window.Open(wo, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    WindowClient::Options co;
    co.screenshotPrefix = "isles";
    // A reproducible run must not stop because the test's browser has no focus.
    co.pauseWhenUnfocused = !s.fixedStep;
    if (s.opt.autoplay) s.bot = std::make_unique<AutoPlay>(s.opt.seed);
    const bool cleanRun = s.opt.autoplay || !s.opt.inputScript.empty() || s.fixedStep;
    if (s.saveOption == 1 || (s.saveOption < 0 && !cleanRun)) {
        const std::string folder = UserDataFolder("isles").string();
        s.save.emplace(std::filesystem::path(), folder);
        s.save->afterChange = [] { SyncBrowserStorage(); };
        s.storage = WebSession::Storage::Loading;
        MountBrowserStorage(folder.c_str());
        co.onPause = [&s](Scene& scene) { s.save->SaveNow(&scene); };
    }
    co.beforeTick = [&s](Scene& scene) {
        if (s.save) s.save->BeforeTick(scene);
        if (s.bot) s.bot->Step(scene);
    };
    s.client = std::make_unique<WindowClient>(s.window, *s.host, s.opt.inputScript.empty() ? nullptr : &s.script, co);
    emscripten_set_main_loop(Frame, 0, true);
    return 0;
}
