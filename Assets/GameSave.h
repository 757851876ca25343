#pragma once
// Keeps the world's progress in the scene's save slot (the SaveSlot service a client installs;
// without one this component does nothing, so a run without a save plays exactly as before).
// The client adds it after the scene has loaded, so its start-up comes after every other
// component's: there it puts the saved game back, or, when the save does not fit, has it moved
// aside, tells the player once and lets the game start fresh. Afterwards it writes every 30 s of
// play (real time while the scene runs, a frozen game included) and when the client asks (pause,
// focus loss, a clean exit).
#include <string>

#include "platform/core/Component.h"

namespace isles {
class SceneContext;
}

class GameSave : public isles::Behaviour {
    ISLES_COMPONENT(GameSave)
public:
    static constexpr float kAutosaveSeconds = 30;
    static constexpr const char* kUnreadableMessage = "Your saved game could not be read; starting a new game";
    static constexpr float kNoticeSeconds = 6;

    std::string world;  // the scene file's name: a save of another world does not fit

    void Reflect(isles::Archive& ar) override;
    void Start() override;
    void Update() override;

    // Writes the world's progress now. Nothing is written before the save has been put back
    // (that would overwrite it with the scene's start) or after the player started over.
    bool SaveNow();

    bool Resumed() const { return resumed_; }

    // The player starts over: the saved game is deleted and this scene writes no more. Called on
    // the confirmed way home; does nothing when the scene keeps no save.
    static void EraseSavedGame(isles::SceneContext& scene);

private:
    bool started_ = false;
    bool resumed_ = false;
    float sinceSave_ = 0;

    void Resume();
    void ShowNotice();
};
