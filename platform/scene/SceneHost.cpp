#include "platform/scene/SceneHost.h"

#include "platform/scene/SceneFile.h"
#include "platform/util/Log.h"

namespace isles {

namespace {

// A browser build without threads parses a "background" scene on the main thread when the frame
// that finishes the load asks for it; everywhere else a worker parses it while the scene runs.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr std::launch kParseLaunch = std::launch::deferred;
#else
constexpr std::launch kParseLaunch = std::launch::async;
#endif

template <class T>
bool ParseDone(const std::future<T>& f) {
    auto status = f.wait_for(std::chrono::seconds(0));
    return status == std::future_status::ready || status == std::future_status::deferred;
}

}  // namespace


SceneHost::~SceneHost() {
    if (parsing_.valid()) parsing_.wait();
}

static auto ParseFile(const std::string& path) {
    struct Out {
        nlohmann::json doc;
        std::vector<std::string> errors;
    } out;
    std::string text;
    if (!ReadTextFile(path, text)) out.errors.push_back(path + ": cannot read the file");
    else ParseSceneText(text, path, out.doc, out.errors);
    return out;
}

std::vector<std::string> SceneHost::Build(const std::string& path, Parsed parsed, int buildIndex) {
    if (!parsed.errors.empty()) return parsed.errors;
    // The old scene goes first, so its single instances are empty before the new one starts.
    current_.reset();
    auto scene = std::make_unique<Scene>(seed_);
    scene->JoinSession(session_);
    scene->SourcePath() = path;
    scene->BuildIndex() = buildIndex;
    scene->AddServiceRef<SceneLoading>(*this);
    scene->GetInput().SetDeveloperKeys(developerKeys_);
    auto errors = BuildScene(*scene, parsed.doc, path);
    if (errors.empty()) current_ = std::move(scene);
    return errors;
}

void SceneHost::SetDeveloperKeys(bool on) {
    developerKeys_ = on;
    if (current_) current_->GetInput().SetDeveloperKeys(on);
}

std::vector<std::string> SceneHost::Open(const std::string& path, int buildIndex) {
    auto p = ParseFile(path);
    return Build(path, {std::move(p.doc), std::move(p.errors)}, buildIndex);
}

std::vector<std::string> SceneHost::OpenIndex(int buildIndex) {
    std::string file = list_.FileOf(buildIndex);
    if (file.empty()) return {"no scene with build index " + std::to_string(buildIndex)};
    return Open(file, buildIndex);
}

void SceneHost::LoadScene(int buildIndex) {
    if (pendingIndex_ >= 0) return;  // one load at a time; later requests are ignored
    if (list_.FileOf(buildIndex).empty()) {
        Log::Error("No scene with build index " + std::to_string(buildIndex));
        return;
    }
    pendingIndex_ = buildIndex;
    pendingBackground_ = false;
}

void SceneHost::LoadSceneInBackground(int buildIndex) {
    if (pendingIndex_ >= 0) return;
    std::string file = list_.FileOf(buildIndex);
    if (file.empty()) {
        Log::Error("No scene with build index " + std::to_string(buildIndex));
        return;
    }
    pendingIndex_ = buildIndex;
    pendingBackground_ = true;
    pendingFrames_ = 0;
    parsing_ = std::async(kParseLaunch, [file] {
        auto p = ParseFile(file);
        return Parsed{std::move(p.doc), std::move(p.errors)};
    });
}

float SceneHost::LoadProgress() const {
    if (pendingIndex_ < 0) return 0;
    if (pendingBackground_ && parsing_.valid() && !ParseDone(parsing_)) return 0.5f;
    return 0.9f;
}

void SceneHost::Tick(float realSeconds) {
    if (current_) current_->Tick(realSeconds);
    FinishPending();
}

void SceneHost::FinishPending() {
    if (pendingIndex_ < 0) return;
    std::string file = list_.FileOf(pendingIndex_);
    Parsed parsed;
    if (pendingBackground_) {
        ++pendingFrames_;
        if (deterministic_ && pendingFrames_ < 2) return;
        if (!deterministic_ && !ParseDone(parsing_)) return;
        parsed = parsing_.get();
    } else {
        auto p = ParseFile(file);
        parsed = {std::move(p.doc), std::move(p.errors)};
    }
    int index = pendingIndex_;
    pendingIndex_ = -1;
    lastErrors_ = Build(file, std::move(parsed), index);
    for (auto& e : lastErrors_) Log::Error(e);
}

}  // namespace isles
