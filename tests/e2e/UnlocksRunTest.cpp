/*
 * Follows one bridge payment through the unlock scene, from entering the zone to the opening, and
 * then a second payment that stays unfinished. The script supplies the input while the test steps
 * frame by frame and compares the unlock points with the inventory, pricer, quests and labels. It
 * is a single run, so each stage relies on the one before: the opened bridge is what gets the
 * small island priced and offered. The same results are finally read back from a scene dump.
 */
#include <gtest/gtest.h>

#include "ScriptedRun.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "CircleFillHandler.h"
#include "QuestManager.h"
#include "ResourcePriceManager.h"
#include "ResourceSystem.h"
#include "UnlockManager.h"
#include "platform/scene/InputScript.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneDump.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/TextLabel.h"
#include "platform/util/Log.h"
#include "Lookup.h"

using namespace isles;
using nlohmann::json;

namespace {

// The unlock scene driven by its input script, as `isles --scene Assets/Scenes/Unlocks.json
// --headless --seconds 30 --input Assets/Scenes/Unlocks.input.json` runs it: chop the tree, mine a
// little stone, stand in the bridge zone until the bridge opens, walk on to the small island point.
struct UnlocksRun : ScriptedRun {
    UnlocksRun() : ScriptedRun("Unlocks.json", "Unlocks.input.json") {}
    UnlockManager& Point(const char* name) { return On<UnlockManager>(name); }
    // By path from a root object: "BridgeUnlock/PayMarker/Fill".
    GameObject& Object(const std::string& path) {
        // For "BridgeUnlock/PayMarker/Fill" the first slash is at 12 and the next at 22, so the
        // child name is the 9 characters from 13. After the last slash `next` is npos, and substr
        // cuts the oversized count to the rest of the string.
        size_t slash = path.find('/');
        GameObject* go = scene.FindByName(path.substr(0, slash));
        while (go && slash != std::string::npos) {
            size_t next = path.find('/', slash + 1);
            Transform* child = go->transform().Find(path.substr(slash + 1, next - slash - 1));
            go = child ? &child->gameObject() : nullptr;
            slash = next;
        }
        // Throwing puts the full path into the failure and spares callers a null check. Inactive
        // objects must be found too, since the test asks for Bridge before it is shown.
        if (!go) throw std::runtime_error("no object at '" + path + "'");
        return *go;
    }
};

// Returns the first match as a pointer into `objects`, so it is valid only while that json lives.
// Each entry must have a "name", because a const lookup of a missing key is undefined in
// nlohmann::json.
const json* Child(const json& objects, const std::string& name) {
    for (const json& o : objects)
        if (o["name"] == name) return &o;
    return nullptr;
}

// Takes one name per level, starting at a root object, so `path` must not be empty. The component
// is returned as a copy; if an object or the component is missing the result is null json, which
// makes the caller's comparison fail instead of crashing.
json DumpedComponent(const json& dump, const std::vector<std::string>& path, const std::string& type) {
    const json* o = Child(dump["objects"], path[0]);
    for (size_t i = 1; o && i < path.size(); ++i) o = Child((*o)["children"], path[i]);
    if (o)
        for (const json& c : (*o)["components"])
            if (c["type"] == type) return c;
    return {};
}

}  // namespace

TEST(UnlocksRun, GatherPayTheBridgeFrameByFrameThenPayPartOfTheSmallIsland) {
    UnlocksRun run;
    LogCapture log;
    UnlockManager& bridge = run.Point("BridgeUnlock");
    UnlockManager& island = run.Point("SmallIslandUnlock");
    UnlockManager& forge = run.Point("PlankForgeUnlock");
    ResourcePriceManager& pricer = lookup::TheOne<ResourcePriceManager>(run.scene);

    run.RunUntil(1);
    EXPECT_TRUE(run.Object("BridgeUnlock/PayMarker").activeSelf()) << "the bridge is offered from the start";
    EXPECT_FALSE(run.Object("SmallIslandUnlock/PayMarker").activeSelf());
    EXPECT_FALSE(run.Object("Bridge").activeSelf());

    // Walk in; the sensor switches payment on; one second of game time later the row drains.
    while (!bridge.IsPaying() && run.frame < 20 * 60) run.Step();
    // The loop above gives up after 20 s of frames, so a zone that is never reached fails here
    // instead of hanging.
    ASSERT_TRUE(bridge.IsPaying());
    EXPECT_EQ(log.Count("Unlocking BridgeZone"), 1);
    const int wood = run.Held(ResourceType::Wood);
    ASSERT_GE(wood, 300) << "the tree paid enough wood";
    const int enteredAt = run.frame;
    // A reference into the bridge's own price list, still read after the opening, so it relies on
    // that list staying in place.
    ResourcePrice& row = (*bridge.resourcePrices)[0];
    while (row.paid == 0 && run.frame < enteredAt + 120) run.Step();
    // The frame of entry counts down too: 61 frames of 1/60 s, since 60 of them leave a sliver of
    // the second in single precision.
    EXPECT_EQ(run.frame - enteredAt, 60);

    // The first payment was already made by the loop above, so it is entered by hand; the loop
    // below adds the other 82.
    std::vector<int> steps{row.paid};
    int last = row.paid;
    while (!bridge.itemUnlocked && run.frame < enteredAt + 400) {
        run.Step();
        // On the opening frame `paid` is already back at 0, so the last payment is worked out from
        // the full price: with 299 paid before, 300 - 299 = 1, where the plain difference would
        // give -299.
        steps.push_back(bridge.itemUnlocked ? 300 - last : row.paid - last);
        last = row.paid;
    }
    ASSERT_TRUE(bridge.itemUnlocked);
    EXPECT_EQ(steps.size(), 83u);
    // The figures fit a twentieth of what is still owed, rounded down and at least 1: 300 gives
    // 15, 285 gives 14, 271 gives 13.
    EXPECT_EQ(std::vector<int>(steps.begin(), steps.begin() + 10),
              (std::vector<int>{15, 14, 13, 12, 12, 11, 11, 10, 10, 9}));
    // By the same rule 40 owed gives 2, and the remaining 38 then go one at a time.
    EXPECT_EQ(std::vector<int>(steps.end() - 38, steps.end()), std::vector<int>(38, 1));
    EXPECT_EQ(row.paid, 0) << "paid amounts return to 0 on opening";
    EXPECT_EQ(run.Object("BridgeUnlock/PayMarker/Fill").GetComponent<CircleFillHandler>()->fillValue, 0.0f);
    EXPECT_EQ(run.Object("BridgeUnlock/Price/Rows/Wood UI").GetComponentInChildren<TextLabel>()->text, "300");

    // Opening released Stone and Golem; the small island was priced from the queue in the same frame.
    EXPECT_EQ(pricer.availableResources, (std::vector<std::string>{"Wood", "Stone"}));
    // The island's price, checked below, is 300 and not this new base, so the two must not be
    // expected to match.
    EXPECT_EQ(pricer.baseCost, 315);
    EXPECT_TRUE(ResourcePriceManager::NewResourcesQueue(run.scene).empty());
    ASSERT_EQ(island.resourcePrices->size(), 1u);
    EXPECT_EQ((*island.resourcePrices)[0].resourceType, ResourceType::Stone);
    EXPECT_EQ((*island.resourcePrices)[0].price, 300);
    QuestManager& quests = *QuestManager::Instance(run.scene);
    EXPECT_EQ(quests._availableResources, (std::vector<ResourceType>{ResourceType::Wood, ResourceType::Stone}));
    EXPECT_EQ(quests._availableEnemies, (std::vector<EnemyType>{EnemyType::Skeleton, EnemyType::Golem}));

    run.Step();  // the pop-in starts the frame after opening
    EXPECT_TRUE(bridge.IsRevealed());
    EXPECT_TRUE(run.Object("Bridge").activeSelf());
    EXPECT_LT(run.Object("Bridge").transform().localScale().x, 0.5f);
    EXPECT_FALSE(run.Object("BridgeUnlock/PayMarker").activeSelf());
    EXPECT_FALSE(run.Object("BridgeBlocker").activeSelf());
    EXPECT_TRUE(run.Object("SmallIslandUnlock/PayMarker").activeSelf());
    // RunUntil takes a time from the start of the run, so the current frame is turned back into
    // seconds before adding the wait for the pop-in to finish.
    run.RunUntil(run.frame / 60.0 + 1.6);
    EXPECT_FLOAT_EQ(run.Object("Bridge").transform().localScale().x, 1.0f);
    EXPECT_EQ(log.Count("All main quests completed!"), 1) << "the bridge was the main quest's goal";

    run.RunUntil(30);
    EXPECT_EQ(log.Count("Unlocking SmallIslandZone"), 1);
    EXPECT_TRUE(island.IsPaying());
    EXPECT_FALSE(island.itemUnlocked);
    EXPECT_EQ(run.Held(ResourceType::Stone), 0) << "all the stone went in";
    const int stonePaid = (*island.resourcePrices)[0].paid;
    EXPECT_GT(stonePaid, 0);
    // Label and fill show the same payment from two sides: with 60 paid they would read 240 and
    // 0.2.
    EXPECT_EQ(run.Object("SmallIslandUnlock/Price/Rows/Stone UI").GetComponentInChildren<TextLabel>()->text,
              std::to_string(300 - stonePaid));
    EXPECT_FLOAT_EQ(run.Object("SmallIslandUnlock/PayMarker/Fill").GetComponent<CircleFillHandler>()->fillValue,
                    stonePaid / 300.0f);
    EXPECT_FALSE(run.Object("PlankForgeUnlock/PayMarker").activeSelf()) << "the forge waits for the island";
    EXPECT_TRUE(forge.resourcePrices->empty());

    // What a headless run with --dump writes shows each result.
    json dump = DumpScene(run.scene);
    EXPECT_EQ(DumpedComponent(dump, {"BridgeUnlock"}, "UnlockManager")["itemActive"], true);
    EXPECT_EQ(DumpedComponent(dump, {"SmallIslandUnlock"}, "UnlockManager")["resourcePrices"][0]["paid"], stonePaid);
    EXPECT_EQ(DumpedComponent(dump, {"ResourcePriceManager"}, "ResourcePriceManager")["baseCost"], 315);
    // Compared with an empty array, not with null, so a component missing from the dump fails here
    // as well.
    EXPECT_EQ(DumpedComponent(dump, {"ResourcePriceManager"}, "ResourcePriceManager")["newResourcesQueue"], json::array());
    // The dump holds enemy names, not enum values. Two plain strings in braces make a json array;
    // nlohmann builds an object only when every element is itself a pair with a string key.
    EXPECT_EQ(DumpedComponent(dump, {"QuestManager"}, "QuestManager")["_availableEnemies"],
              (json{"Skeleton", "Golem"}));
    std::vector<std::string> problems;
    for (auto& l : log.Lines())
        if (l.level != LogLevel::Info) problems.push_back(l.text);
    // The whole list is compared, so any further warning or error in the run fails the test, and
    // so does the loss of this expected one.
    EXPECT_EQ(problems, std::vector<std::string>{
                            "QuestManager: no MainQuestUI in the scene; main quests are tracked but not shown or paid."});
}
