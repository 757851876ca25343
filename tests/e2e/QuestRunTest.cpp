#include <gtest/gtest.h>

#include "ScriptedRun.h"

#include <string>

#include "DiamondManager.h"
#include "MainQuestUI.h"
#include "QuestManager.h"
#include "QuestUI.h"
#include "ResourceSystem.h"
#include "platform/scene/InputScript.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneDump.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/util/Log.h"
#include "Lookup.h"

using namespace isles;

namespace {

// The quest scene and its script as the headless run plays them with --seed 11: the player chops
// the tree until the first main quest ("Chop 100 wood") pays, the side quest menu opens, the wood
// side quest is claimed at 15.5 s and the "complete one quest" side quest it fed at 17.5 s.
// With this seed the three side quests are Gather Wood (250), Complete Quests (1) and an upgrade.
struct QuestRun : ScriptedRun {
    QuestRun() : ScriptedRun("Quests.json", "Quests.input.json", 11) {}
    QuestManager& quests() { return lookup::TheOne<QuestManager>(scene); }
    float Diamonds() { return lookup::TheOne<DiamondManager>(scene).Diamonds(); }
    Transform& List() { return lookup::NamedObject(scene, "QuestList").transform(); }
    GameObject& Panel(int i) { return List().GetChild(i)->gameObject(); }
    std::string PanelText(int i, const char* part) {
        return Panel(i).transform().Find(part)->gameObject().GetComponent<TextLabel>()->text;
    }
    Button& Claim(int i) { return *Panel(i).transform().Find("Button_Claim")->gameObject().GetComponent<Button>(); }
    std::string Heading() { return lookup::ComponentOn<TextLabel>(scene, "Heading").text; }
    std::string Entry(const char* part) {
        Transform* entry = lookup::NamedObject(scene, "Entries").transform().GetChild(0);
        return entry->Find(part)->gameObject().GetComponent<TextLabel>()->text;
    }
};

// The first dumped component of a type, searching objects depth first.
const nlohmann::json* DumpedComponent(const nlohmann::json& objects, const std::string& type) {
    for (const auto& o : objects) {
        if (o.contains("components"))
            for (const auto& c : o["components"])
                if (c.value("type", "") == type) return &c;
        if (o.contains("children"))
            if (auto* found = DumpedComponent(o["children"], type)) return found;
    }
    return nullptr;
}

TEST(QuestRun, GatheringPaysTheFirstMainQuestAndClaimedSideQuestsPayAndAreReplaced) {
    LogCapture log;
    QuestRun run;
    run.RunUntil(1);
    QuestManager& q = run.quests();
    EXPECT_EQ(run.Heading(), "Chop 100 wood");
    EXPECT_EQ(run.Entry("ProgressText"), "0/100");
    ASSERT_EQ(run.List().childCount(), 3);
    EXPECT_EQ(run.PanelText(0, "Title"), "Gather Wood");
    EXPECT_EQ(run.PanelText(0, "Description"), "Gather 250 units of Wood.");
    EXPECT_EQ(run.PanelText(0, "Reward"), "2");
    EXPECT_EQ(run.PanelText(1, "Title"), "Complete Quests");
    EXPECT_EQ(log.Count("Quest UI updated with new quest."), 3);

    // Chopping: the first main quest fills, pays and hands over 1.5 s later.
    while (!q.completed() && run.Now() < 14) run.RunUntil(run.Now() + 1 / 60.0);
    ASSERT_TRUE(q.completed());
    EXPECT_GE(run.Held(ResourceType::Wood), 100);
    double paidAt = run.Now();
    run.RunUntil(paidAt + 1.45);
    EXPECT_EQ(q.currentMainQuestIndex(), 0);
    run.RunUntil(paidAt + 1.55);
    EXPECT_EQ(q.currentMainQuestIndex(), 1);
    EXPECT_EQ(run.Heading(), "Open the bridge");
    EXPECT_EQ(run.Entry("ProgressText"), "0/1");
    EXPECT_EQ(lookup::NamedObject(run.scene, "Entries").transform().GetChild(0)->Find("Icon")->gameObject()
                  .GetComponent<Image>()->sprite, "Bridge");
    run.RunUntil(paidAt + 3);
    EXPECT_NEAR(run.Diamonds(), 2, 1e-4f);

    // The wood side quest is claimable; the claim pays from its own pile and completes 1.4 s later.
    run.RunUntil(15.45);
    EXPECT_TRUE(lookup::NamedObject(run.scene, "QuestMenu").activeSelf());
    std::shared_ptr<SideQuest> wood = q.activeQuests()[0];
    EXPECT_GE(wood->currentProgress, 250);
    EXPECT_TRUE(run.Claim(0).interactable);
    run.RunUntil(15.55);
    EXPECT_FALSE(run.Claim(0).interactable);
    EXPECT_TRUE(run.Panel(0).transform().Find("Pile")->gameObject().activeSelf());
    run.RunUntil(16.85);
    EXPECT_FALSE(wood->isCompleted);
    run.RunUntil(16.95);
    EXPECT_TRUE(wood->isCompleted);
    EXPECT_EQ(run.List().childCount(), 2);
    std::shared_ptr<SideQuest> completeOne = q.activeQuests()[0];
    EXPECT_EQ(completeOne->title, "Complete Quests");
    EXPECT_EQ(completeOne->currentProgress, 1);
    EXPECT_TRUE(run.Claim(0).interactable);
    run.RunUntil(17.05);
    EXPECT_EQ(run.List().childCount(), 3);
    EXPECT_EQ(log.Count("Quest UI updated with new quest."), 4);

    run.RunUntil(20);
    EXPECT_TRUE(completeOne->isCompleted);
    EXPECT_EQ(log.Count("Quest UI updated with new quest."), 5);
    EXPECT_EQ(q.activeQuests().size(), 3u);
    EXPECT_FLOAT_EQ(q.difficultyLevel(), 0.4f);
    // Each side panel is removed 1.4 s into its payout: four of its ten diamonds had landed.
    EXPECT_NEAR(run.Diamonds(), 2 + 0.8f + 0.8f, 1e-4f);

    nlohmann::json dump = DumpScene(run.scene);
    const nlohmann::json* quests = DumpedComponent(dump["objects"], "QuestManager");
    const nlohmann::json* diamonds = DumpedComponent(dump["objects"], "DiamondManager");
    ASSERT_TRUE(quests && diamonds);
    EXPECT_EQ((*quests)["currentQuest"], "CrossTheRiver");
    EXPECT_EQ((*quests)["currentMainQuestIndex"], 1);
    EXPECT_EQ((*quests)["completedQuestIDs"].size(), 2u);
    EXPECT_NEAR((*diamonds)["diamonds"].get<double>(), 3.6, 1e-4);
    EXPECT_EQ(log.Count("All main quests completed!"), 0);
}

}  // namespace
