#include "app/HeadlessRun.h"

#include <cstdio>
#include <filesystem>

#include "platform/scene/SceneDump.h"
#include "platform/util/Log.h"

namespace isles {

static bool IsIndex(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

static SceneList ReadList(const RunOptions& opt, std::vector<std::string>& errors) {
    SceneList list;
    if (std::filesystem::exists(opt.sceneList)) errors = list.Load(opt.sceneList);
    return list;
}

int OpenScene(const RunOptions& opt, SceneHost& host) {
    std::vector<std::string> errors =
        IsIndex(opt.scene) ? host.OpenIndex(std::stoi(opt.scene)) : host.Open(opt.scene);
    for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (!errors.empty()) {
        std::fprintf(stderr, "scene not loaded: %zu problem(s)\n", errors.size());
        return 2;
    }
    return 0;
}

int LoadInputScript(const RunOptions& opt, InputScript& script) {
    if (opt.inputScript.empty()) return 0;
    auto errors = script.LoadFile(opt.inputScript);
    for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    return errors.empty() ? 0 : 2;
}

int RunHeadless(const RunOptions& opt) {
    std::vector<std::string> listErrors;
    SceneList list = ReadList(opt, listErrors);
    for (auto& e : listErrors) std::fprintf(stderr, "%s\n", e.c_str());
    if (!listErrors.empty()) return 2;
    SceneHost host(list, opt.seed);
    host.SetDeterministicLoads(true);
    if (int rc = OpenScene(opt, host)) return rc;
    InputScript script;
    if (int rc = LoadInputScript(opt, script)) return rc;
    if (opt.validate) {
        std::printf("ok: %s\n", host.Current()->SourcePath().c_str());
        return 0;
    }

    LogCapture counts;  // counts warnings and errors for the summary; lines still print
    const double seconds = opt.seconds >= 0 ? opt.seconds : 10.0;
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    const float dt = 1.0f / 60.0f;
    for (int f = 0; f < frames; ++f) {
        Scene* scene = host.Current();
        if (!scene) break;
        script.Apply(*scene, f / 60.0);
        host.Tick(dt);
        if (!host.Current()) {
            std::fprintf(stderr, "scene load failed\n");
            return 2;
        }
    }
    Scene& scene = *host.Current();
    if (!opt.dumpFile.empty() && !WriteDump(scene, opt.dumpFile)) {
        std::fprintf(stderr, "cannot write the dump to %s\n", opt.dumpFile.c_str());
        return 1;
    }
    int warnings = 0, errors = 0;
    for (auto& l : counts.Lines()) {
        warnings += l.level == LogLevel::Warning;
        errors += l.level == LogLevel::Error;
    }
    size_t objects = scene.RootObjects().size();
    std::printf("isles: scene %s, %d frames, game time %.2f s, %zu root objects, %zu components, "
                "%d warnings, %d errors\n",
                scene.SourcePath().c_str(), frames, scene.GetTime().time, objects, scene.AllComponents().size(),
                warnings, errors);
    return 0;
}

}  // namespace isles
