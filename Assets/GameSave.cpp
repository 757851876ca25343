/*
 * Puts the saved game back at start-up and writes it again every 30 s of real time or on request.
 * Resume reads the slot, checks the data against the live scene and applies it only when no error
 * came up; otherwise the save is set aside and a notice is shown. Start sets started_ after that,
 * and SaveNow refuses to write until then. Update and outside callers share SaveNow, which
 * restarts the autosave count.
 */
#include "GameSave.h"

#include "SaveState.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SaveSlot.h"
#include "platform/core/SceneContext.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"
#include "platform/util/Log.h"

ISLES_REGISTER_COMPONENT(GameSave)

using isles::Field;
using isles::Log;
using isles::SaveSlot;

void GameSave::Reflect(isles::Archive& ar) {
    Field(ar, "world", world);
    Field(ar, "resumed", resumed_, isles::kState);
    Field(ar, "sinceSave", sinceSave_, isles::kState);
}

void GameSave::Start() {
    Resume();
    // Set whatever Resume found, so a fresh game after an empty or rejected save is written from
    // here on too.
    started_ = true;
}

void GameSave::Resume() {
    SaveSlot* slot = scene().Service<SaveSlot>();
    if (!slot) return;
    GameSaveData save;
    std::vector<std::string> errors;
    auto result = slot->Read(kSaveVersion, [&save](isles::Archive& ar) { save.Reflect(ar); }, errors);
    if (result == SaveSlot::ReadResult::Empty) return;
    if (result == SaveSlot::ReadResult::Loaded)
        for (auto& e : CheckSave(scene(), world, save)) errors.push_back(slot->Where() + ": " + e);
    // A single error keeps the whole save out, so the scene is not left with half of it applied.
    if (errors.empty()) {
        ApplySave(scene(), save);
        resumed_ = true;
        Log::Info("resumed the saved game from " + slot->Where());
        return;
    }
    for (auto& e : errors) Log::Warning(e);
    std::string aside = slot->SetAside();
    if (!aside.empty()) Log::Warning("the unreadable save was kept as " + aside);
    Log::Warning(kUnreadableMessage);
    ShowNotice();
}

// Two lines on a dark band above the player, clear of the HUD, for a few seconds. The band
// takes no hits, so the game can be played while it shows.
void GameSave::ShowNotice() {
    isles::GameObject& root = scene().CreateObject("SaveNotice");
    root.AddComponent<isles::Canvas>().sortOrder = 1000;
    isles::GameObject& band = scene().CreateObject("Band", &root.transform());
    auto& rect = band.AddComponent<isles::UiRect>();
    rect.anchorMin = {0.08f, 0.58f};
    rect.anchorMax = {0.92f, 0.66f};
    rect.size = {0, 0};
    band.AddComponent<isles::Image>().color = {0, 0, 0, 0.7f};
    auto& text = band.AddComponent<isles::TextLabel>();
    text.text = "Your saved game could not be read;\nstarting a new game";
    text.fontSize = 40;
    scene().Destroy(root, kNoticeSeconds);
}

void GameSave::Update() {
    sinceSave_ += scene().GetTime().unscaledDeltaTime;
    if (sinceSave_ < kAutosaveSeconds) return;
    SaveNow();
}

void GameSave::EraseSavedGame(isles::SceneContext& scene) {
    if (SaveSlot* slot = scene.Service<SaveSlot>()) {
        slot->Erase();
        Log::Info("the saved game was deleted: " + slot->Where());
    }
}

bool GameSave::SaveNow() {
    SaveSlot* slot = scene().Service<SaveSlot>();
    if (!slot || !started_) return false;
    // Cleared before the write, so a write that fails is tried again after another 30 s and not on
    // each frame. A save on request restarts the count as well.
    sinceSave_ = 0;
    GameSaveData save = GatherSave(scene(), world);
    return slot->Write(kSaveVersion, [&save](isles::Archive& ar) { save.Reflect(ar); });
}
