#pragma once
// The frames of a headless run, as `isles --headless` plays them: 60 a second of run time; before
// each tick the input script's due events, then the bot's move (when there is a bot); a recorder,
// when given, writes down what those two did to the input; after every 60th frame the state hash
// of the scene that is current then. Record, replay and the golden-hash test all play through it.
#include <functional>
#include <string>
#include <vector>

#include "app/AutoPlay.h"
#include "platform/scene/InputRecorder.h"
#include "platform/scene/InputScript.h"
#include "platform/scene/SceneHost.h"

namespace isles {

class RunLoop {
public:
    static constexpr int kFramesPerSecond = 60;

    RunLoop(SceneHost& host, InputScript& script, AutoPlay* bot, InputRecorder* recorder = nullptr)
        : host_(host), script_(script), bot_(bot), recorder_(recorder) {}

    // One frame; false when the host has no scene after it (a scene load failed).
    bool Frame();
    int frames() const { return frame_; }
    // One per whole second played so far.
    const std::vector<std::string>& StateHashes() const { return hashes_; }
    // Called after the input script and before the bot (the save session's turn).
    std::function<void(Scene&)> beforeBot;
    // Take the hashes (a dump of the scene a second: off unless asked).
    bool hashSeconds = false;
    // Called with the second (1-based) and its hash as each whole second ends.
    std::function<void(int, const std::string&)> onSecond;

private:
    SceneHost& host_;
    InputScript& script_;
    AutoPlay* bot_;
    InputRecorder* recorder_;
    int frame_ = 0;
    std::vector<std::string> hashes_;
};

}  // namespace isles
