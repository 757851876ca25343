/*
 * Shows one panel for each side quest and turns a press on its claim button into a delayed claim.
 * QuestManager hands itself over in InitializeUI, then creates panels directly and updates or
 * removes them through its events. questPanels finds a panel by quest id, and claimed_ holds the
 * ids whose claim is on its way. A press pays the diamonds at once, and after the delay
 * QuestManager completes the quest and its event brings the call back to RemoveQuest.
 */
#include "QuestUI.h"

#include "ChildPart.h"
#include "DisplayNames.h"
#include "QuestManager.h"
#include "RewardManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/routines/RoutineRunner.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"

using isles::Archive;
using isles::Field;
using isles::kState;

namespace {
constexpr float kMenuTween = 0.35f;
// Time between the press and the claim reaching QuestManager. The panel stays in the list for this
// long, because RemoveQuest runs only once the quest is completed.
constexpr float kCompleteDelay = 1.4f;
// Where a panel's diamonds fly: the layout of the list, one panel every 170 units.
constexpr float kRewardX = 138, kRewardRowHeight = 170, kRewardFirstRowY = 280;
}  // namespace

void QuestUI::Reflect(Archive& ar) {
    Field(ar, "questPanelPrefab", questPanelPrefab);
    Field(ar, "QuestMenu", QuestMenu);
    Field(ar, "questListContainer", questListContainer);
    Field(ar, "open", open);
    Field(ar, "close", close);
    // Only the ids are written, and nothing is read back: panels are scene objects that
    // CreateQuestUI makes again from the quests.
    if (ar.Wants(kState) && !ar.Loading()) {
        std::vector<std::string> ids;
        for (auto& entry : questPanels) ids.push_back(entry.first);
        Field(ar, "questPanels", ids, kState);
    }
    Field(ar, "questManager", questManager, kState);
}

// Listeners hold a handle, so a button that outlives this menu does nothing.
void QuestUI::Start() {
    isles::Ref<QuestUI> self = this;
    if (open) open->AddListener([self] { if (self) self->OpenQuestMenu(); });
    if (close) close->AddListener([self] { if (self) self->CloseQuestMenu(); });
}

// A tween still running from the other button is stopped first, so a quick reopen is not hidden
// by the close tween finishing.
void QuestUI::StopMenuTweens() { isles::Tweens::KillTweensOf(QuestMenu->transform()); }

void QuestUI::OpenQuestMenu() {
    if (!QuestMenu) return;
    StopMenuTweens();
    QuestMenu->SetActive(true);
    isles::Tweens::Scale(QuestMenu->transform(), 1, kMenuTween).SetEase(isles::Ease::OutBack);
}

void QuestUI::CloseQuestMenu() {
    if (!QuestMenu) return;
    StopMenuTweens();
    // The callback holds its own handle to the menu and tests it, since the object may be gone by
    // the time the tween ends. Hiding waits for that end; done at once, the shrinking would not be
    // seen.
    isles::Ref<isles::GameObject> menu = QuestMenu;
    isles::Tweens::Scale(QuestMenu->transform(), 0, kMenuTween)
        .SetEase(isles::Ease::InBack)
        .SetLink(*this)
        .OnComplete([menu] {
            if (menu) menu->SetActive(false);
        });
}

void QuestUI::InitializeUI(const SideQuestMap& quests, QuestManager& manager) {
    questManager = &manager;
    for (const auto& entry : quests) CreateQuestUI(entry.second);
}

void QuestUI::CreateQuestUI(std::shared_ptr<SideQuest> quest) {
    // An id that already has a panel is skipped, which lets QuestManager pass the same quests
    // twice during start-up without doubling panels and listeners.
    if (!quest || questPanels.contains(quest->id)) return;
    if (!questPanelPrefab || !questListContainer) {
        isles::Log::Error(isles::Format("QuestUI on {0}: questPanelPrefab or questListContainer is not set.",
                                        gameObject().name));
        return;
    }
    isles::GameObject* panel = scene().Instantiate(*questPanelPrefab, questListContainer.Get());
    if (!panel) return;
    if (auto* t = ChildPart<isles::TextLabel>(*panel, "Title")) t->text = DisplayNames::Readable(quest->title);
    if (auto* t = ChildPart<isles::TextLabel>(*panel, "Description")) t->text = DisplayNames::Readable(quest->description);
    if (auto* t = ChildPart<isles::TextLabel>(*panel, "Reward")) t->text = isles::FormatNumber(quest->reward, "0");
    if (auto* bar = ChildPart<isles::Slider>(*panel, "ProgressBar"))
        bar->SetMaxValue(static_cast<float>(quest->targetAmount));
    // The listener shares ownership of the quest, so the claim still has its data however long the
    // panel waits. Title, bar and claim button are each optional in the template, but without the
    // button the quest cannot be claimed, hence the error.
    if (auto* claim = ChildPart<isles::Button>(*panel, "Button_Claim"))
        claim->AddListener([self = isles::Ref<QuestUI>(this), quest] {
            if (self) self->CompleteQuest(quest);
        });
    else
        isles::Log::Error(isles::Format("QuestUI on {0}: the panel template has no \"Button_Claim\" button.",
                                        gameObject().name));
    ShowProgress(*panel, *quest);
    questPanels[quest->id] = panel;
}

void QuestUI::UpdateQuestUI(std::shared_ptr<SideQuest> quest) {
    if (isles::GameObject* panel = quest ? PanelOf(quest->id) : nullptr) ShowProgress(*panel, *quest);
}

void QuestUI::ShowProgress(isles::GameObject& panel, const SideQuest& quest) {
    if (auto* bar = ChildPart<isles::Slider>(panel, "ProgressBar")) bar->SetValue(static_cast<float>(quest.currentProgress));
    // Progress can still arrive during the 1.4 s after a press, and each update comes through
    // here. Without the claimed_ test, a quest at 410 of 400 would get its button back while its
    // claim is under way.
    if (auto* claim = ChildPart<isles::Button>(panel, "Button_Claim"))
        claim->interactable = quest.currentProgress >= quest.targetAmount && !claimed_.contains(quest.id);
}

void QuestUI::RemoveQuest(std::shared_ptr<SideQuest> quest) {
    if (!quest) return;
    auto it = questPanels.find(quest->id);
    if (it == questPanels.end()) return;
    if (isles::GameObject* panel = it->second.Get()) {
        // Out of the list at once, so the panels after it move up for claims made this frame.
        panel->SetActive(false);
        panel->transform().SetParent(nullptr);
        scene().Destroy(*panel);
    }
    questPanels.erase(it);
    // Forgetting the id lets a quest with the same id be claimed again after RestoreProgress has
    // removed its panel and made a new one.
    claimed_.erase(quest->id);
}

isles::GameObject* QuestUI::PanelOf(const std::string& id) const {
    auto it = questPanels.find(id);
    return it == questPanels.end() ? nullptr : it->second.Get();
}

void QuestUI::CompleteQuest(std::shared_ptr<SideQuest> quest) {
    // insert reports false when the id is already there, so a second press before the panel is
    // gone neither pays again nor schedules another claim.
    if (!claimed_.insert(quest->id).second) return;
    isles::GameObject* panel = PanelOf(quest->id);
    if (panel) {
        if (auto* claim = ChildPart<isles::Button>(*panel, "Button_Claim")) claim->interactable = false;
        if (auto* pay = panel->GetComponent<RewardManager>()) {
            // The panel's place among its siblings is its row: the first gives y = 280, the third
            // 170 * 2 + 280 = 620. Removed panels leave their parent at once, so the index matches
            // the visible rows.
            float row = static_cast<float>(panel->transform().GetSiblingIndex());
            pay->endValue = isles::Vec2{kRewardX, kRewardRowHeight * row + kRewardFirstRowY};
            pay->reward = static_cast<float>(quest->reward);
            pay->CountInGameDimonds();
        }
    }
    // Runs even when the panel or its RewardManager is missing: the payout is then skipped, but
    // the quest is still completed and replaced.
    DelayedCompleteQuest(quest, kCompleteDelay);
}

// A delayed call rather than a routine of this component: closing the menu must not drop a claim
// that is already paying out.
void QuestUI::DelayedCompleteQuest(std::shared_ptr<SideQuest> quest, float delay) {
    isles::InvokeLater(
        *this,
        [this, quest] {
            if (questManager) questManager->CompleteQuest(quest);
        },
        delay);
}

ISLES_REGISTER_COMPONENT(QuestUI)
