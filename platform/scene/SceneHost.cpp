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

// The new scene is built in full before the current one is touched: a file with problems leaves
// the running scene as it was. Only then does the old scene go, before the new one wakes, so the
// old scene's single instances are empty when the new scene's components look for theirs.
std::vector<std::string> SceneHost::Build(const std::string& path, Parsed parsed, int buildIndex) {
    if (!parsed.errors.empty()) return parsed.errors;
    auto scene = std::make_unique<Scene>(seed_);
    scene->JoinSession(session_);
    scene->SourcePath() = path;
    scene->BuildIndex() = buildIndex;
    scene->AddServiceRef<SceneLoading>(*this);
    scene->GetInput().SetDeveloperKeys(developerKeys_);
    auto errors = BuildScene(*scene, parsed.doc, path, false);
    if (!errors.empty()) return errors;
    current_.reset();
    current_ = std::move(scene);
    current_->EndBatch();
    return {};
}

void SceneHost::SetDeveloperKeys(bool on) {
    developerKeys_ = on;
    if (current_) current_->GetInput().SetDeveloperKeys(on);
}

std::vector<std::string> SceneHost::Open(const std::string& path, int buildIndex) {
    auto p = ParseFile(path);
    return Build(path, {std::move(p.doc), std::move(p.errors)}, buildIndex);
}

std::vector<std::string> SceneHost::OpenText(const std::string& text, const std::string& sourceName) {
    Parsed parsed;
    ParseSceneText(text, sourceName, parsed.doc, parsed.errors);
    return Build(sourceName, std::move(parsed), -1);
}

std::vector<std::string> SceneHost::OpenIndex(int buildIndex) {
    std::string file = list_.FileOf(buildIndex);
    if (file.empty()) return {NoSuchIndex(buildIndex)};
    return Open(file, buildIndex);
}

std::string SceneHost::NoSuchIndex(int buildIndex) const {
    std::string where = list_.Source().empty() ? "no scene list" : list_.Source();
    std::string range = list_.Count() > 0 ? "0 to " + std::to_string(list_.Count() - 1) : "none";
    return where + ": no scene with build index " + std::to_string(buildIndex) + " (build indices: " + range + ")";
}

void SceneHost::LoadScene(int buildIndex) {
    if (pendingIndex_ >= 0) return;  // one load at a time; later requests are ignored
    if (list_.FileOf(buildIndex).empty()) {
        Log::Error(NoSuchIndex(buildIndex));
        return;
    }
    pendingIndex_ = buildIndex;
    pendingBackground_ = false;
}

void SceneHost::LoadSceneInBackground(int buildIndex) {
    if (pendingIndex_ >= 0) return;
    std::string file = list_.FileOf(buildIndex);
    if (file.empty()) {
        Log::Error(NoSuchIndex(buildIndex));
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
    if (!lastErrors_.empty() && current_)
        Log::Error(file + ": scene not loaded (" + std::to_string(lastErrors_.size()) +
                   " problem(s)); the current scene goes on");
}

}  // namespace isles
