/*
 * Builds, in one constructor call, a scene in which avatar and quick-time code can be stepped by
 * hand. BuildHud runs before BuildPlayer, and both fill the public pointers with addresses of
 * objects and components that belong to the scene member. A test then sets fields or stick axes,
 * lets time pass with Run and reads the outcome through the pointers and the small accessors. The
 * constructor steps no frame, so a test can still change the set-up before the first one.
 */
#pragma once
// A small scene for the avatar's tests: the player with its Awakening and health bars, a joystick,
// and a HUD whose quick-time panel has a 200-wide bar, a marker and a 20-wide zone centred at 50.
#include "Awakening.h"
#include "BarQTE.h"
#include "GameUI.h"
#include "Player.h"
#include "StepFrames.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/OnScreenJoystick.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"

namespace game_test {

// Returns the added component itself, so a caller can keep its address, as the bar does below. The
// height is fixed at 20; only the offset and the width vary.
inline isles::UiRect& SizedRect(isles::GameObject& go, float x, float width) {
    auto& r = go.AddComponent<isles::UiRect>();
    r.anchoredPosition = {x, 0};
    r.size = {width, 20};
    return r;
}

struct PlayerRig {
    explicit PlayerRig(uint64_t seed = 1, float health = 100) : scene(seed) {
        BuildHud();
        BuildPlayer(health);
    }

    // Steps whole frames of `dt` real seconds until `seconds` have passed.
    void Run(float seconds, float dt = 0.125f) {
        // The default frame of 0.125 s is a power of two, so sums of such frames are exact in
        // floating point and a test can stop exactly one frame before a threshold.
        game_test::StepFrames(scene, seconds, dt);
    }
    isles::UiRect& MarkerRect() { return *marker->GetComponent<isles::UiRect>(); }
    float Alpha() { return hpBar->GetComponent<isles::OpacityGroup>()->alpha; }
    double Time() { return scene.GetTime().time; }
    float TimeScale() { return scene.GetTime().timeScale; }

    // Owns everything the pointers below refer to. They are borrowed, so one dangles once a test
    // destroys its object.
    isles::Scene scene;
    GameUI* ui = nullptr;
    isles::TextLabel* timerText = nullptr;
    isles::GameObject* panel = nullptr;
    BarQTE* bar = nullptr;
    isles::Image* marker = nullptr;
    isles::Image* zone = nullptr;
    isles::Image* timerFill = nullptr;
    isles::Button* button = nullptr;
    isles::OnScreenJoystick* stick = nullptr;
    isles::GameObject* playerGo = nullptr;
    Player* player = nullptr;
    Awakening* awakening = nullptr;
    isles::GameObject* aura = nullptr;
    isles::GameObject* hpBar = nullptr;
    isles::Image* hpFast = nullptr;
    isles::Image* hpSlow = nullptr;

private:
    void BuildHud() {
        isles::GameObject& hud = scene.CreateObject("HUD");
        ui = &hud.AddComponent<GameUI>();
        isles::GameObject& text = scene.CreateObject("AwakenTimer", &hud.transform());
        timerText = &text.AddComponent<isles::TextLabel>();
        ui->awakenTimerText = timerText;
        stick = &scene.CreateObject("Joystick", &hud.transform()).AddComponent<isles::OnScreenJoystick>();

        panel = &scene.CreateObject("BarQTE", &hud.transform());
        bar = &panel->AddComponent<BarQTE>();
        isles::GameObject& barObj = scene.CreateObject("Bar", &panel->transform());
        bar->barTransform = &SizedRect(barObj, 0, 200);
        marker = &Part("Marker", 0, 4);
        // Covers 40 to 60 along the bar: the centre of 50 minus and plus half the width of 20.
        zone = &Part("Zone", 50, 20);
        timerFill = &Part("TimerFill", 0, 200);
        bar->marker = marker;
        bar->successZone = zone;
        bar->timerFill = timerFill;
        panel->SetActive(false);

        isles::GameObject& buttonObj = scene.CreateObject("QTEButton", &hud.transform());
        SizedRect(buttonObj, 0, 100);
        button = &buttonObj.AddComponent<isles::Button>();
        buttonObj.SetActive(false);
        ui->QTE.barQTE = bar;
        ui->QTE.BarQTE = panel;
        ui->QTE.qteButton = button;
    }

    // Parents the new object to panel, which must therefore exist already. Each part gets its rect
    // before its image, and MarkerRect relies on finding that rect.
    isles::Image& Part(const char* name, float x, float width) {
        isles::GameObject& go = scene.CreateObject(name, &panel->transform());
        SizedRect(go, x, width);
        return go.AddComponent<isles::Image>();
    }

    void BuildPlayer(float health) {
        playerGo = &scene.CreateObject("Player");
        playerGo->tag = "Player";
        player = &playerGo->AddComponent<Player>();
        awakening = &playerGo->AddComponent<Awakening>();
        aura = &scene.CreateObject("Aura", &playerGo->transform());
        aura->SetActive(false);
        awakening->awakenedAura = aura;
        // Set before any frame runs: raising health after the first frame no longer changes the
        // maximum.
        player->health = health;
        // Speed 4 gives half a unit per default frame. The three tool damages differ, so reading
        // the wrong one shows up in a test.
        player->playerData.speed = 4;
        player->playerData.axeDamage = 5;
        player->playerData.pickaxeDamage = 6;
        player->playerData.swordDamage = 7;

        hpBar = &scene.CreateObject("HpBar", &playerGo->transform());
        hpBar->AddComponent<isles::OpacityGroup>().alpha = 0;
        hpFast = &scene.CreateObject("HpFast", &hpBar->transform()).AddComponent<isles::Image>();
        hpSlow = &scene.CreateObject("HpSlow", &hpBar->transform()).AddComponent<isles::Image>();
        player->hpBar = hpBar;
        player->hpFast = hpFast;
        player->hpSlow = hpSlow;
        hpBar->SetActive(false);
    }
};

}  // namespace game_test
