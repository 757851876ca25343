#pragma once
// The side quest menu: opens and closes with a scale tween and lists one panel per active side
// quest (children "Title", "Description", "Reward", "ProgressBar", "Button_Claim"). A claim starts
// the panel's own RewardManager payout and completes the quest 1.4 s later. The quest controller
// finds it at start-up and drives it through its two events. Titles and descriptions show the
// kinds by their display names ("Unlock Small island"), the records keep the kinds' own names.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DependencyClasses.h"
#include "platform/core/Component.h"

namespace isles {
class Button;
}
class QuestManager;

// Side quests by id, in the order they were made.
using SideQuestMap = std::vector<std::pair<std::string, std::shared_ptr<SideQuest>>>;

class QuestUI : public isles::Behaviour {
    ISLES_COMPONENT(QuestUI)
public:
    isles::Ref<isles::GameObject> questPanelPrefab;
    isles::Ref<isles::GameObject> QuestMenu;
    isles::Ref<isles::Transform> questListContainer;
    isles::Ref<isles::Button> open;
    isles::Ref<isles::Button> close;

    void Reflect(isles::Archive& ar) override;

    void Start() override;

    void OpenQuestMenu();
    void CloseQuestMenu();
    void InitializeUI(const SideQuestMap& quests, QuestManager& manager);
    void CreateQuestUI(std::shared_ptr<SideQuest> quest);
    // Handlers of the controller's OnQuestProgressUpdated and OnQuestCompleted.
    void UpdateQuestUI(std::shared_ptr<SideQuest> quest);
    void RemoveQuest(std::shared_ptr<SideQuest> quest);

    isles::GameObject* PanelOf(const std::string& id) const;
    // The quest's claim was pressed and its completion is still to come.
    bool ClaimPending(const std::string& id) const { return claimed_.contains(id); }

private:
    std::map<std::string, isles::Ref<isles::GameObject>> questPanels;
    isles::Ref<QuestManager> questManager;
    // Quests whose claim was pressed: one claim per quest, so none is completed twice.
    std::set<std::string> claimed_;

    void CompleteQuest(std::shared_ptr<SideQuest> quest);
    void DelayedCompleteQuest(std::shared_ptr<SideQuest> quest, float delay);
    void ShowProgress(isles::GameObject& panel, const SideQuest& quest);
    void StopMenuTweens();
};
