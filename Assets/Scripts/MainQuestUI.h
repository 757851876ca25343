#pragma once
// The main quest panel: the current quest's description and one entry per goal (icon,
// "current/target", progress bar) under `objectiveParent`, in goal order. The quest controller
// rebuilds it when a quest becomes current and refreshes it after progress. Needs a RewardManager
// on its own object (it pays each main quest) and the icon registry in the scene.
#include <set>
#include <string>

#include "DependencyClasses.h"
#include "platform/core/Component.h"

namespace isles {
class TextLabel;
}
class ResourceUIManager;
class RewardManager;

class MainQuestUI : public isles::Behaviour {
    ISLES_COMPONENT(MainQuestUI)
public:
    isles::Ref<ResourceUIManager> resourceUIManager;
    isles::Ref<RewardManager> rewardManager;
    isles::Ref<isles::GameObject> objectivePrefab;  // children "Icon", "ProgressText", "ProgressBar"
    isles::Ref<isles::Transform> objectiveParent;
    isles::Ref<isles::TextLabel> questDescription;

    void Reflect(isles::Archive& ar) override;

    void Awake() override;
    void Start() override;

    void CreateObjectiveUI(Quest& quest);
    void UpdateQuestUI(Quest& quest);

private:
    std::set<std::string> reportedMissing_;

    void CreateObjectiveEntry(int current, int target, const std::string& iconSprite);
    void UpdateObjectiveEntry(int index, int current, int target);
    void WriteProgress(isles::GameObject& entry, int current, int target);
    void TakeRewardManager();
    // Names the entry parts the template lacks, once each, so a refresh does not flood the log.
    void ReportMissing(const char* part);
};
