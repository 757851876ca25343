#pragma once
// Holds the running scene and replaces it when a load is asked for: at once (at the end of the
// current frame) or in the background, where the file is read and parsed on a worker thread while
// the current scene keeps running, and the new scene is built and swapped in once it is ready.
// Objects are built on the main thread because the object table is per thread. A load that fails
// keeps the current scene running and reports the problems.
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/SceneLoading.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneList.h"

namespace isles {

class SceneHost final : public SceneLoading {
public:
    SceneHost(SceneList list, uint64_t seed) : list_(std::move(list)), seed_(seed) {}
    ~SceneHost() override;

    // Loads a file directly (the command line's --scene FILE). Returns the problems.
    std::vector<std::string> Open(const std::string& path, int buildIndex = -1);
    std::vector<std::string> OpenIndex(int buildIndex);
    // Builds a scene from text already in memory (tests, fuzzing); `sourceName` names it in errors.
    std::vector<std::string> OpenText(const std::string& text, const std::string& sourceName);
    Scene* Current() { return current_.get(); }
    // Runs one frame, then completes a pending load if it is ready.
    void Tick(float realSeconds);

    void LoadScene(int buildIndex) override;
    void LoadSceneInBackground(int buildIndex) override;
    bool IsLoading() const override { return pendingIndex_ >= 0; }
    float LoadProgress() const override;
    const std::vector<std::string>& LastErrors() const { return lastErrors_; }
    // Headless runs must repeat exactly: a background load then finishes at the end of the frame
    // after the one that asked for it, however long the parse takes, instead of whenever the
    // worker is done.
    void SetDeterministicLoads(bool on) { deterministic_ = on; }
    // Developer keys on for this scene and every scene loaded after it (off by default).
    void SetDeveloperKeys(bool on);
    const SceneList& List() const { return list_; }

private:
    struct Parsed {
        nlohmann::json doc;
        std::vector<std::string> errors;
    };
    std::vector<std::string> Build(const std::string& path, Parsed parsed, int buildIndex);
    void FinishPending();
    std::string NoSuchIndex(int buildIndex) const;

    SceneList list_;
    uint64_t seed_;
    std::shared_ptr<SceneSession> session_ = std::make_shared<SceneSession>();  // every scene's
    std::unique_ptr<Scene> current_;
    int pendingIndex_ = -1;
    bool pendingBackground_ = false;
    bool deterministic_ = false;
    bool developerKeys_ = false;
    int pendingFrames_ = 0;  // frames finished since the load was asked for
    std::future<Parsed> parsing_;
    std::vector<std::string> lastErrors_;
};

}  // namespace isles
