/*
 * Gives quest tests short builders for goals and quests, and a rig that assembles the scene
 * objects the quest code works on. QuestRig owns the scene and keeps raw pointers to what its
 * Build steps create; a pointer stays null until its step has run. The accessors for entries and
 * panels read the live children of the containers, so they need the matching Build step and a
 * frame in which the quest code has filled the list.
 */
#pragma once
// A small quest scene: the HUD diamond counter and icon, the diamond balance, the main quest
// panel with a pile of 10 diamonds and an entry template, optionally the side quest menu with a
// panel template (its own pile of 10), and the quest controller. Build pieces in the order a test
// needs; Start runs on the first Tick.
#include <string>
#include <vector>

#include "DiamondManager.h"
#include "GameUI.h"
#include "MainQuestUI.h"
#include "QuestManager.h"
#include "QuestUI.h"
#include "ResourceUIManager.h"
#include "RewardManager.h"
#include "StepFrames.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"

namespace game_test {

// The target comes before the progress: Gather(R::Wood, 5, 4) is one short of five. Level and
// Defeat use the same order.
inline ResourceGoal Gather(ResourceType type, int target, int current = 0) { return {type, target, current}; }
inline UnlockGoal Unlock(UnlockType type, bool done = false) { return {type, done}; }
inline UpgradeGoal Level(UpgradeType type, int target, int current = 0) { return {type, target, current}; }
inline EnemyGoal Defeat(EnemyType type, int target, int current = 0) { return {type, target, current}; }

// The description is derived from the name, so a test can predict it: "q" gets "q description".
inline Quest MakeQuest(std::string name, std::vector<Objective> objectives) {
    Quest q;
    q.questName = name;
    q.description = name + " description";
    q.objectives = std::move(objectives);
    return q;
}
// The lists come in the order resources, unlocks, upgrades, enemies, so an objective with just a
// defeat goal needs three empty lists before it. The objectiveType is not set here; a test that
// depends on it assigns it afterwards.
inline Objective Goals(std::vector<ResourceGoal> r, std::vector<UnlockGoal> u = {}, std::vector<UpgradeGoal> g = {},
                       std::vector<EnemyGoal> e = {}) {
    Objective o;
    o.resourceGoals = std::move(r);
    o.enemyGoals = std::move(e);
    o.unlockGoals = std::move(u);
    o.upgradeGoals = std::move(g);
    return o;
}

struct QuestRig {
    // Rigs share one scene seed unless a test passes its own, which keeps seeded choices the same
    // from run to run.
    explicit QuestRig(uint64_t seed = 7) : scene(seed) {}

    // Real-time steps of `dt` until `seconds` have passed.
    void Run(float seconds, float dt = 0.1f) {
        game_test::StepFrames(scene, seconds, dt);
    }

    void BuildHud() {
        isles::GameObject& hud = scene.CreateObject("HUD");
        ui = &hud.AddComponent<GameUI>();
        diamondText = &scene.CreateObject("DiamondText", &hud.transform()).AddComponent<isles::TextLabel>();
        diamondIcon = &scene.CreateObject("DiamondIcon", &hud.transform()).AddComponent<isles::Image>();
        // Both references are assigned before the first Tick, so they are in place when Start
        // runs.
        ui->diamondText = diamondText;
        ui->diamondIcon = diamondIcon;
        diamonds = &scene.CreateObject("Diamonds").AddComponent<DiamondManager>();
    }

    // The icon registry with a sprite for Wood and for the Bridge only.
    void BuildIcons() {
        isles::GameObject& go = scene.CreateObject("Icons");
        // The object is off while it is filled, so the registry does not wake up with empty entry
        // lists. The images are its children and wake together with it.
        go.SetActive(false);
        icons = &go.AddComponent<ResourceUIManager>();
        // The one string serves as both object name and sprite name, so a test can compare an
        // entry's icon with "WoodIcon" directly.
        auto image = [&](const char* sprite) {
            auto& img = scene.CreateObject(sprite, &go.transform()).AddComponent<isles::Image>();
            img.sprite = sprite;
            return &img;
        };
        icons->resourceEntries.push_back({ResourceType::Wood, image("WoodIcon")});
        icons->unlockEntries.push_back({UnlockType::Bridge, image("BridgeIcon")});
        go.SetActive(true);
    }

    void BuildMainPanel() {
        isles::GameObject& panel = scene.CreateObject("MainQuestPanel");
        // The RewardManager has to exist before Pile is called, because Pile writes the pile and
        // the diamond count into it.
        mainPay = &panel.AddComponent<RewardManager>();
        mainPile = &Pile(panel.transform(), *mainPay);
        mainUi = &panel.AddComponent<MainQuestUI>();
        mainUi->questDescription =
            &scene.CreateObject("Heading", &panel.transform()).AddComponent<isles::TextLabel>();
        // Entry(i) indexes the children of this transform, so nothing but quest entries should be
        // parented here.
        entries = &scene.CreateObject("Entries", &panel.transform()).transform();
        mainUi->objectiveParent = entries;
        // The child names are the keys by which EntryText, EntryBar and EntryIcon find their
        // parts; rename one here and its accessor has to follow. The sprite "TemplateIcon" lets a
        // test recognise an icon that was left as the template had it.
        isles::GameObject& entry = scene.CreateTemplate("Entry");
        scene.CreateTemplate("Icon", &entry.transform()).AddComponent<isles::Image>().sprite = "TemplateIcon";
        scene.CreateTemplate("ProgressText", &entry.transform()).AddComponent<isles::TextLabel>();
        scene.CreateTemplate("ProgressBar", &entry.transform()).AddComponent<isles::Slider>();
        mainUi->objectivePrefab = &entry;
    }

    // The side quest menu; `withPile` puts a RewardManager with 10 diamonds on the panel template.
    void BuildSideMenu(bool withPile = true) {
        isles::GameObject& root = scene.CreateObject("SideQuests");
        questUi = &root.AddComponent<QuestUI>();
        menu = &scene.CreateObject("QuestMenu", &root.transform());
        list = &scene.CreateObject("List", &menu->transform()).transform();
        // Open hangs on the root and Close inside the menu. Hiding the menu therefore takes Close
        // away but leaves Open on screen to bring the menu back.
        openButton = &scene.CreateObject("Open", &root.transform()).AddComponent<isles::Button>();
        closeButton = &scene.CreateObject("Close", &menu->transform()).AddComponent<isles::Button>();
        isles::GameObject& panel = scene.CreateTemplate("QuestPanel");
        for (const char* name : {"Title", "Description", "Reward"})
            scene.CreateTemplate(name, &panel.transform()).AddComponent<isles::TextLabel>();
        scene.CreateTemplate("ProgressBar", &panel.transform()).AddComponent<isles::Slider>();
        isles::GameObject& claim = scene.CreateTemplate("Button_Claim", &panel.transform());
        claim.AddComponent<isles::UiRect>();
        claim.AddComponent<isles::Button>();
        // The pile is made of template objects because its parent is a template. Without it the
        // panel has neither the "Pile" child nor a RewardManager.
        if (withPile) Pile(panel.transform(), panel.AddComponent<RewardManager>(), true);
        questUi->questPanelPrefab = &panel;
        questUi->QuestMenu = menu;
        questUi->questListContainer = list;
        questUi->open = openButton;
        questUi->close = closeButton;
    }

    QuestManager& AddQuests(std::vector<Quest> mainQuests, int sideQuests = 5) {
        isles::GameObject& go = scene.CreateObject("Quests");
        // Quests and the side quest limit are set while the object is off, so the manager finds
        // both when it is switched on. The panels it reports to should be built before this call.
        go.SetActive(false);
        quests = &go.AddComponent<QuestManager>();
        quests->mainQuests = std::move(mainQuests);
        quests->maxActiveSideQuests = sideQuests;
        go.SetActive(true);
        return *quests;
    }

    // Everything but the side menu, with the given main quests; one frame run.
    void BuildAll(std::vector<Quest> mainQuests, int sideQuests = 5) {
        BuildHud();
        BuildIcons();
        BuildMainPanel();
        AddQuests(std::move(mainQuests), sideQuests);
        // This frame runs Start, so the caller gets a scene in which the quest code has already
        // begun.
        scene.Tick(0.1f);
    }

    // The index is the position among the current children and is not checked. After an entry is
    // removed, the same index can mean a different one.
    isles::GameObject& Entry(int i) { return entries->GetChild(i)->gameObject(); }
    std::string EntryText(int i) { return Part<isles::TextLabel>(Entry(i), "ProgressText")->text; }
    float EntryBar(int i) { return Part<isles::Slider>(Entry(i), "ProgressBar")->value(); }
    std::string EntryIcon(int i) { return Part<isles::Image>(Entry(i), "Icon")->sprite; }
    isles::GameObject& Panel(int i) { return list->GetChild(i)->gameObject(); }

    template <class T>
    static T* Part(isles::GameObject& go, const char* name) {
        isles::Transform* child = go.transform().Find(name);
        return child ? child->gameObject().GetComponent<T>() : nullptr;
    }

    // The scene owns the objects the pointers below refer to. A pointer is good until its object
    // is destroyed, and at most as long as the rig.
    isles::Scene scene;
    GameUI* ui = nullptr;
    isles::TextLabel* diamondText = nullptr;
    isles::Image* diamondIcon = nullptr;
    DiamondManager* diamonds = nullptr;
    ResourceUIManager* icons = nullptr;
    MainQuestUI* mainUi = nullptr;
    RewardManager* mainPay = nullptr;
    isles::GameObject* mainPile = nullptr;
    isles::Transform* entries = nullptr;
    QuestUI* questUi = nullptr;
    isles::GameObject* menu = nullptr;
    isles::Transform* list = nullptr;
    isles::Button* openButton = nullptr;
    isles::Button* closeButton = nullptr;
    QuestManager* quests = nullptr;

private:
    // Ten diamonds at (10 × i, 0), each turned a little, under a "Pile" child.
    isles::GameObject& Pile(isles::Transform& parent, RewardManager& pay, bool asTemplate = false) {
        // The return type is spelled out because a deduced one would drop the reference and return
        // the object by value.
        auto make = [&](const std::string& name, isles::Transform* p) -> isles::GameObject& {
            return asTemplate ? scene.CreateTemplate(name, p) : scene.CreateObject(name, p);
        };
        isles::GameObject& pile = make("Pile", &parent);
        // Position and angle differ for each diamond, so a test can tell whether one came back to
        // its own place: Diamond3 sits at (30, 0), turned by 45 degrees.
        for (int i = 0; i < 10; ++i) {
            isles::GameObject& d = make("Diamond" + std::to_string(i), &pile.transform());
            d.AddComponent<isles::UiRect>().anchoredPosition = {10.0f * i, 0};
            d.transform().SetLocalEulerAngles({0, 0, 15.0f * i});
        }
        pay.pileOfDiamonds = &pile;
        // This must equal the number of children made in the loop above.
        pay.diamondsAmount = 10;
        return pile;
    }
};

}  // namespace game_test
