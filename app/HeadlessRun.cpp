/*
 * Runs a scene frame by frame with input from a script, a recording or the bot, and reports
 * through printed lines and the exit code. RunHeadless first settles the options, then opens the
 * scene and the input, loops over RunLoop::Frame, and at the end writes the recording, save and
 * dump that were asked for and prints the summaries. The code is 0 on success, 1 when a replay
 * diverges or the recording or dump cannot be written, 2 when something fails to load and 3 when a
 * run until completion falls short.
 */
#include "app/HeadlessRun.h"

#include <cstdio>
#include <filesystem>

#include <optional>

#include "app/AutoPlay.h"
#include "app/RunLoop.h"
#include "app/SaveSession.h"
#include "app/AutoPlayProgress.h"
#include "DiamondManager.h"
#include "Player.h"
#include "QuestManager.h"
#include "ResourceSystem.h"
#include "UnlockManager.h"
#include "platform/util/NumberFormat.h"
#include "platform/scene/Recording.h"
#include "platform/scene/SceneDump.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/StateHash.h"
#include "platform/util/Log.h"

namespace isles {

// An empty string or one with a sign is no index, so OpenScene hands it to Open as it is.
static bool IsIndex(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int ReadSceneList(const RunOptions& opt, SceneList& list) {
    auto errors = list.Load(opt.sceneList);
    for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    return errors.empty() ? 0 : 2;
}

int OpenScene(const RunOptions& opt, SceneHost& host) {
    // The command line let through only indices that fit an int.
    std::vector<std::string> errors =
        IsIndex(opt.scene) ? host.OpenIndex(static_cast<int>(std::stoll(opt.scene))) : host.Open(opt.scene);
    for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (!errors.empty()) {
        std::fprintf(stderr, "scene not loaded: %zu problem(s)\n", errors.size());
        return 2;
    }
    return 0;
}

// Without a script path the script stays as the caller made it, and that counts as success.
int LoadInputScript(const RunOptions& opt, InputScript& script) {
    if (opt.inputScript.empty()) return 0;
    auto errors = script.LoadFile(opt.inputScript);
    for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    return errors.empty() ? 0 : 2;
}

// What the bot did and where the game stands, for soak runs by hand.
static void PrintAutoPlay(Scene& scene, const AutoPlay& bot) {
    const AutoPlayCounts& c = bot.Counts();
    int opened = 0, points = 0;
    for (UnlockManager* point : FindObjectsOfType<UnlockManager>(scene, true)) {
        ++points;
        // Roots have no parentManager and start open, so they are left out of the opened count.
        opened += point->itemUnlocked && point->parentManager;
    }
    std::string held;
    if (ResourceSystem* inventory = FindObjectOfType<ResourceSystem>(scene))
        for (int i = 0; i < EnumCount<ResourceType>(); ++i)
            if (int n = inventory->GetResourceAmount(static_cast<ResourceType>(i)))
                held += " " + std::string(EnumName(static_cast<ResourceType>(i))) + "=" + std::to_string(n);
    QuestManager* quests = QuestManager::Instance(scene);
    DiamondManager* diamonds = FindObjectOfType<DiamondManager>(scene);
    Player* player = FindObjectOfType<Player>(scene);
    std::printf("autoplay: main quest %d%s, %d of %d unlock points opened, %.0f diamonds, %d upgrades, "
                "%d exchanges, %d side quests claimed, %d bar presses, %d goals given up, %d deaths%s%s\n",
                quests ? quests->currentMainQuestIndex() : -1, quests && quests->completed() ? " (all done)" : "",
                opened, points - 1, diamonds ? diamonds->Diamonds() : 0.0f, c.upgrades, c.exchanges, c.claims,
                c.barPresses, c.givenUp, c.deaths, player ? Format(", levels {0}/{1}/{2}/{3}", player->playerData.playerLevel,
                                                          player->playerData.axeLevel, player->playerData.pickaxeLevel,
                                                          player->playerData.swordLevel).c_str() : "",
                held.empty() ? "" : (", holding" + held).c_str());
}

// The hash of the text of the scene file the host opened first ("" when it cannot be read).
static std::string SceneFileHash(SceneHost& host) {
    std::string text;
    return host.Current() && ReadTextFile(host.Current()->SourcePath(), text) ? TextHash(text) : "";
}

int RunHeadless(const RunOptions& given) {
    RunOptions opt = given;
    // A replay takes its seed, scene, length and input from the recording.
    Recording replay;
    const bool replaying = !opt.replayFile.empty(), recording = !opt.recordFile.empty();
    if (replaying) {
        auto errors = replay.Load(opt.replayFile);
        for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        if (!errors.empty()) return 2;
        // These have to be in place before the host is built from the seed and OpenScene reads the
        // scene.
        opt.seed = replay.seed;
        opt.scene = replay.scene;
        opt.devKeys = replay.devKeys;
    }
    SceneList list;
    if (int rc = ReadSceneList(opt, list)) return rc;
    // Counts warnings and errors for the summary, those of the load (Awake, the navmesh) too;
    // the lines still print.
    LogCapture counts;
    SceneHost host(list, opt.seed);
    // Both settings come before OpenScene, so the first load already runs under them.
    host.SetDeveloperKeys(opt.devKeys);
    host.SetDeterministicLoads(true);
    if (int rc = OpenScene(opt, host)) return rc;
    InputScript script;
    if (replaying) {
        // The recorded events go through the same loader class as a script file, and a script
        // named in the options is ignored.
        auto errors = script.Load({{"events", replay.events}}, opt.replayFile);
        for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        if (!errors.empty()) return 2;
    } else if (int rc = LoadInputScript(opt, script)) {
        return rc;
    }
    // Stops before the first frame, so loading is the whole check. Warnings pass; one error in the
    // captured log is enough for exit code 2.
    if (opt.validate) {
        int loadErrors = 0;
        for (auto& l : counts.Lines()) loadErrors += l.level == LogLevel::Error;
        if (loadErrors > 0) {
            std::fprintf(stderr, "%s: %d error(s) while loading\n", host.Current()->SourcePath().c_str(), loadErrors);
            return 2;
        }
        std::printf("ok: %s\n", host.Current()->SourcePath().c_str());
        return 0;
    }
    // Taken before the first frame, because a frame can load another scene and the recording must
    // carry the hash of the one it began with.
    const std::string sceneHash = SceneFileHash(host);
    // A changed scene file is a warning and not a failure; the hashes compared second by second
    // decide whether the replay holds.
    if (replaying && sceneHash != replay.sceneHash)
        std::fprintf(stderr, "warning: %s was recorded with another version of the scene file %s\n",
                     opt.replayFile.c_str(), host.Current()->SourcePath().c_str());

    AutoPlay bot(opt.seed);
    // Headless runs keep a save only when asked to.
    std::optional<SaveSession> save;
    if (!opt.saveFile.empty()) save.emplace(opt.saveFile, std::filesystem::path());
    AutoPlayProgress progress;
    // Nothing is sampled without the bot, so exit code 3 cannot come up then either.
    const bool track = opt.autoplay && (opt.progress || opt.untilComplete);
    InputRecorder recorder;
    RunLoop loop(host, script, opt.autoplay ? &bot : nullptr, recording ? &recorder : nullptr);
    // The lambda refers to save, which is declared before the loop and therefore outlives it.
    if (save) loop.beforeBot = [&](Scene& scene) { save->BeforeTick(scene); };
    loop.hashSeconds = replaying || recording;
    // 0 means no divergence, as seconds count from 1: second 1 is compared with stateHashes[0].
    // The first mismatch is kept and ends the loop, and seconds beyond the recorded hashes are
    // printed but not compared.
    int diverged = 0;
    if (replaying)
        loop.onSecond = [&](int second, const std::string& hash) {
            std::printf("second %d: %s\n", second, hash.c_str());
            if (!diverged && static_cast<size_t>(second) <= replay.stateHashes.size() &&
                replay.stateHashes[second - 1] != hash)
                diverged = second;
        };
    // Until complete, a run may take a long day of game time unless --seconds bounds it.
    const double seconds = opt.seconds >= 0 ? opt.seconds : opt.untilComplete ? 24 * 3600.0 : 10.0;
    // Counts 60 frames a second, with half a frame added so that the cast rounds to the nearest:
    // 2.51 s is 150.6 frames and becomes 151. A replay takes its recorded frame count instead.
    const int frames = replaying ? replay.frames : static_cast<int>(seconds * 60.0 + 0.5);
    double nextLine = 60;
    while (loop.frames() < frames && !diverged) {
        if (!loop.Frame()) {
            std::fprintf(stderr, "scene load failed\n");
            return 2;
        }
        // Twice a second of real time is fine enough for a pacing measured in minutes.
        if (!track || loop.frames() % 30 != 0) continue;
        Scene& now = *host.Current();
        // Sampling goes on even when no events are printed, because Complete() below depends on
        // it.
        for (const ProgressEvent& e : progress.Sample(now)) {
            if (!opt.progress) continue;
            if (e.kind == ProgressEvent::Kind::Point)
                std::printf("event point %.1f %s %s\n", e.time, e.name.c_str(), e.what.c_str());
            else
                std::printf("event quest %.1f %s\n", e.time, e.name.c_str());
        }
        if (opt.progress && now.GetTime().time >= nextLine) {
            std::printf("%s\n", progress.Line(now).c_str());
            // Flushed so that a reader of piped output sees the line while the run goes on.
            std::fflush(stdout);
            nextLine += 60;
        }
        // Judged from the last sample, so the run can go on for up to 30 frames after the last
        // opening or quest.
        if (opt.untilComplete && progress.Complete()) break;
    }
    // Returns before the recording, the final save and the dump, so a diverged replay writes none
    // of them.
    if (diverged) {
        std::fprintf(stderr, "replay diverges at second %d: recorded %s, replayed %s\n", diverged,
                     replay.stateHashes[diverged - 1].c_str(), loop.StateHashes()[diverged - 1].c_str());
        return 1;
    }
    // The shorter list bounds what was compared, so the message claims no more seconds than that.
    if (replaying)
        std::printf("replay: the %zu recorded seconds match\n",
                    std::min(replay.stateHashes.size(), loop.StateHashes().size()));
    if (recording) {
        // Stores the frames actually run, which can be fewer than planned when untilComplete ends
        // the loop early; a replay then runs the same number.
        Recording out{opt.seed, opt.scene, sceneHash, opt.devKeys, loop.frames(), recorder.Events(), loop.StateHashes()};
        if (!out.Save(opt.recordFile)) {
            std::fprintf(stderr, "cannot write the recording to %s\n", opt.recordFile.c_str());
            return 1;
        }
    }
    Scene& scene = *host.Current();
    if (save) save->SaveNow(&scene);
    if (!opt.dumpFile.empty() && !WriteDump(scene, opt.dumpFile)) {
        std::fprintf(stderr, "cannot write the dump to %s\n", opt.dumpFile.c_str());
        return 1;
    }
    // Counted this late so that messages logged during the save and the dump are included.
    int warnings = 0, errors = 0;
    for (auto& l : counts.Lines()) {
        warnings += l.level == LogLevel::Warning;
        errors += l.level == LogLevel::Error;
    }
    size_t objects = scene.RootObjects().size();
    std::printf("isles: scene %s, %d frames, game time %.2f s, %zu root objects, %zu components, "
                "%d warnings, %d errors\n",
                scene.SourcePath().c_str(), loop.frames(), scene.GetTime().time, objects, scene.AllComponents().size(),
                warnings, errors);
    if (opt.autoplay) PrintAutoPlay(scene, bot);
    if (track) {
        const double now = scene.GetTime().time;
        std::printf("world: %d of %d points open (%zu unlock kinds), %d of %d main quests done, longest stretch "
                    "without an opening %s, %s at %s\n",
                    progress.PointsOpen(), progress.PointsTotal(), progress.KindsOpened().size(),
                    progress.QuestsDone(), progress.QuestsTotal(), AutoPlayProgress::Clock(progress.LongestQuietStretch(now)).c_str(),
                    progress.Complete() ? "complete" : "incomplete", AutoPlayProgress::Clock(now).c_str());
        // Comes after the files are written and the summary is printed, so a run that falls short
        // still leaves its results.
        if (opt.untilComplete && !progress.Complete()) return 3;
    }
    return 0;
}

}  // namespace isles
