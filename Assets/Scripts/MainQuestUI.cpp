#include "MainQuestUI.h"

#include <vector>

#include "ChildPart.h"
#include "ResourceUIManager.h"
#include "RewardManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"

using isles::Archive;
using isles::Field;
using isles::kState;

namespace {

// One goal as the panel shows it.
struct GoalView {
    int current;
    int target;
    std::string icon;
};

// Goals in panel order: objective by objective; resource, enemy, unlock, upgrade goals. `f` gets
// each goal's current and target amounts and a lookup of its icon in a ResourceUIManager.
template <class F>
void VisitGoals(const Quest& quest, F f) {
    for (const Objective& o : quest.objectives) {
        for (const ResourceGoal& g : o.resourceGoals)
            f(g.currentAmount, g.targetAmount, [&](const ResourceUIManager& r) { return r.GetResourceSprite(g.resourceType); });
        for (const EnemyGoal& g : o.enemyGoals)
            f(g.currentAmount, g.targetAmount, [&](const ResourceUIManager& r) { return r.GetEnemySprite(g.enemyType); });
        for (const UnlockGoal& g : o.unlockGoals)
            f(g.isUnlocked ? 1 : 0, 1, [&](const ResourceUIManager& r) { return r.GetUnlockSprite(g.unlockType); });
        for (const UpgradeGoal& g : o.upgradeGoals)
            f(g.currentLevel, g.targetLevel, [&](const ResourceUIManager& r) { return r.GetUpgradeSprite(g.upgradeType); });
    }
}

std::vector<GoalView> GoalsInOrder(const Quest& quest, const ResourceUIManager* icons) {
    std::vector<GoalView> out;
    VisitGoals(quest, [&](int current, int target, auto lookup) {
        out.push_back({current, target, icons ? lookup(*icons) : std::string()});
    });
    return out;
}

}  // namespace

void MainQuestUI::Reflect(Archive& ar) {
    Field(ar, "resourceUIManager", resourceUIManager, kState);
    Field(ar, "rewardManager", rewardManager);
    Field(ar, "objectivePrefab", objectivePrefab);
    Field(ar, "objectiveParent", objectiveParent);
    Field(ar, "questDescription", questDescription);
}

void MainQuestUI::Awake() {
    resourceUIManager = isles::FindObjectOfType<ResourceUIManager>(scene());
    // Taken now as well as before the first frame: a first main quest that is already complete
    // is paid while the controller sets up, which may come before this panel's own first frame.
    TakeRewardManager();
}

void MainQuestUI::Start() { TakeRewardManager(); }

void MainQuestUI::TakeRewardManager() { rewardManager = GetComponent<RewardManager>(); }

void MainQuestUI::CreateObjectiveUI(Quest& quest) {
    if (questDescription) questDescription->text = quest.description;
    if (!objectiveParent) {
        isles::Log::Error(isles::Format("MainQuestUI on {0}: objectiveParent is not set.", gameObject().name));
        return;
    }
    // Old entries leave the container at once, so entries are addressed by position correctly
    // before the end-of-frame destruction takes them.
    std::vector<isles::Transform*> old = objectiveParent->children().ToVector();
    for (isles::Transform* child : old) {
        child->gameObject().SetActive(false);
        child->SetParent(nullptr);
        scene().Destroy(child->gameObject());
    }
    for (const GoalView& goal : GoalsInOrder(quest, resourceUIManager.Get()))
        CreateObjectiveEntry(goal.current, goal.target, goal.icon);
}

void MainQuestUI::UpdateQuestUI(Quest& quest) {
    // Walked in place: progress updates come with every unlock and need no icons.
    int index = 0;
    VisitGoals(quest, [&](int current, int target, auto) { UpdateObjectiveEntry(index++, current, target); });
}

void MainQuestUI::CreateObjectiveEntry(int current, int target, const std::string& iconSprite) {
    if (!objectivePrefab) {
        isles::Log::Error(isles::Format("MainQuestUI on {0}: objectivePrefab is not set.", gameObject().name));
        return;
    }
    isles::GameObject* entry = scene().Instantiate(*objectivePrefab, objectiveParent.Get());
    if (!entry) return;
    if (!iconSprite.empty()) {
        if (auto* icon = ChildPart<isles::Image>(*entry, "Icon")) icon->sprite = iconSprite;
        else ReportMissing("Icon");
    }
    WriteProgress(*entry, current, target);
}

void MainQuestUI::UpdateObjectiveEntry(int index, int current, int target) {
    if (!objectiveParent || index < 0 || index >= static_cast<int>(objectiveParent->childCount())) return;
    WriteProgress(objectiveParent->GetChild(index)->gameObject(), current, target);
}

void MainQuestUI::WriteProgress(isles::GameObject& entry, int current, int target) {
    if (auto* text = ChildPart<isles::TextLabel>(entry, "ProgressText"))
        text->text = std::to_string(current) + "/" + std::to_string(target);
    else
        ReportMissing("ProgressText");
    auto* bar = ChildPart<isles::Slider>(entry, "ProgressBar");
    if (!bar) {
        ReportMissing("ProgressBar");
        return;
    }
    // A target of 0 (or below) is met from the start: the bar shows full rather than 0/0.
    float fraction = target > 0 ? static_cast<float>(current) / static_cast<float>(target) : 1.0f;
    bar->SetValue(fraction);
}

void MainQuestUI::ReportMissing(const char* part) {
    if (!reportedMissing_.insert(part).second) return;
    isles::Log::Error(isles::Format("MainQuestUI on {0}: the entry template has no child \"{1}\" with its widget.",
                                    gameObject().name, part));
}

ISLES_REGISTER_COMPONENT(MainQuestUI)
