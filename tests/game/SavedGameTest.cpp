// Saved games on the game scene: a save put back into a fresh scene restores every part; a save
// that does not fit is kept aside and the game starts fresh with one message; a kill during the
// write keeps the old save; going home deletes it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ChildPart.h"
#include "DiamondManager.h"
#include "GameSave.h"
#include "MoneyScript.h"
#include "Player.h"
#include "QuestManager.h"
#include "QuestUI.h"
#include "ResourcePriceManager.h"
#include "ResourceSystem.h"
#include "SaveState.h"
#include "UnlockManager.h"
#include "UpgradeManager.h"
#include "platform/core/SaveSlot.h"
#include "platform/scene/FileSaveSlot.h"
#include "platform/scene/JsonArchive.h"
#include "platform/scene/SceneHost.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "platform/util/Log.h"
#include "../e2e/Lookup.h"

using namespace isles;
namespace fs = std::filesystem;

namespace {

// The tests play the real scene from the source tree, so renaming a point, hub or button there, or
// changing a starting value, can break them.
const std::string kGame = std::string(ISLES_SOURCE_DIR) + "/Assets/Scenes/Game.json";

// Reads in binary so that files compare byte for byte. A file that cannot be opened gives an empty
// string, not an error.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Turns a save into JSON with one entry for each part, so tests can compare part by part. The save
// is passed by value, so Reflect works on a copy, and references to game objects are written as
// null.
nlohmann::json ToJson(GameSaveData save) {
    nlohmann::json j = nlohmann::json::object();
    JsonWriter writer(j, true, [](GameObject*) { return nlohmann::json(); });
    save.Reflect(writer);
    return j;
}

// The game scene with a save slot on `file`, as the clients set it up: the slot and a GameSave
// added after loading, before the first frame.
struct World {
    SceneHost host{SceneList{}, 7};
    // Not owned: the scene's service list holds the slot once the constructor has moved it there.
    // Tests use the pointer to set the slot's hooks.
    FileSaveSlot* slot = nullptr;

    explicit World(const fs::path& file) {
        // A problem in the scene file fails the test here, by its own message, instead of showing
        // up later as a missing object.
        for (auto& e : host.Open(kGame)) ADD_FAILURE() << e;
        auto owned = std::make_unique<FileSaveSlot>(file);
        // Taken before the move, which leaves `owned` empty.
        slot = owned.get();
        scene().AddService<SaveSlot>(std::move(owned));
        scene().CreateObject("GameSave").AddComponent<GameSave>().world = "Game";
        // The save is read during this frame, so Resumed() and the restored values can be checked
        // as soon as a World is built.
        Frames(1);
    }
    Scene& scene() { return *host.Current(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) host.Tick(1.0f / 60);
    }
    GameSave& save() { return lookup::TheOne<GameSave>(scene()); }
    template <class T>
    T& One() { return lookup::TheOne<T>(scene()); }
    // Throws on an unknown id, so a point renamed in the scene ends the test with its name and not
    // with a null dereference. Hub does the same.
    UnlockManager& Point(const std::string& id) {
        for (UnlockManager* p : FindObjectsOfType<UnlockManager>(scene(), true))
            if (p->unique_ID == id) return *p;
        throw std::runtime_error("no point " + id);
    }
    // Matches on FormSaveKey(), the same text that a saved hub carries in its saveKey field.
    UpgradeManager& Hub(const std::string& key) {
        for (UpgradeManager* h : FindObjectsOfType<UpgradeManager>(scene(), true))
            if (h->FormSaveKey() == key) return *h;
        throw std::runtime_error("no hub " + key);
    }
};

class SavedGameTest : public testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // The test name and the process id keep tests that run at the same time out of each
        // other's directories. Whatever an earlier run left under the same name is removed first.
        dir = fs::path(testing::TempDir()) /
              ("saved-game-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "save.json";
    }
    // Runs after the test body's worlds are destroyed, so the directory is no longer in use. The
    // echo is a global setting and must be put back for the tests that follow.
    void TearDown() override {
        Log::SetEcho(true);
        fs::remove_all(dir);
    }
    // Finds the refused saves by their prefix, since the rest of the name varies. Directory order
    // is unspecified, so a caller may rely on an index only when there is a single file.
    std::vector<fs::path> SetAside() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("save.json.bad-", 0) == 0) out.push_back(e.path());
        return out;
    }
    fs::path dir, file;
};

// Plays a little of every part by hand, so each one differs from the scene's start.
nlohmann::json PlayEveryPart(World& w) {
    auto& inventory = w.One<ResourceSystem>();
    inventory.AdjustResources(ResourceType::Wood, 5000);
    inventory.AdjustResources(ResourceType::Stone, 5000);
    // A fresh game holds no copper and nothing below touches it, so a later reading of exactly 7
    // shows that the save was resumed.
    inventory.AdjustResources(ResourceType::Copper, 7);
    w.One<DiamondManager>().AdjustDiamonds(12.5f);
    w.One<MoneyScript>().AdjustMoney(99.25f);
    w.Point("bridgeNorthPoint").UnlockItem();  // releases a kind to the pricer and the quests
    w.Frames(3);                               // its children are priced
    // Asks the first price row for its resource instead of assuming one, and pays 5 into it. The
    // restore test reads the same row's paid amount back.
    w.Point("forestIslandPoint").UpdatePaid(w.Point("forestIslandPoint").resourcePrices->front().resourceType, 5);
    // The hub stands on a closed island, so its state is set as an upgrade there would leave it.
    UpgradeManager& hub = w.Hub("AxeHub_UpgradeData");
    hub.amountRange = {1080, 1620};
    hub.nextResourceIndex = 3;
    hub.availableResources.push_back(ResourceType::Copper);
    hub.upgradeRequirements.front().amountRequired = 1234;
    w.One<Player>().UpgradeSword();
    w.One<Player>().transform().SetPosition({1.5f, 0, 3.25f});
    auto& quests = w.One<QuestManager>();
    quests.UpdateQuestProgress(ObjectiveType::Gather, ResourceType::Wood, std::nullopt, std::nullopt, std::nullopt, 40);
    // The first main quest needs 20 wood, so 30 meets it and starts its payout of 2 diamonds.
    quests.AddResource(ResourceType::Wood, 30);
    quests.CompleteQuest(quests.activeQuests().front());
    w.One<ResourcePriceManager>().AddNewResources({"Iron", "Gold"});
    w.Frames(12);  // the claimed quest's replacement arrives
    // Gathers from the scene without touching the file. A caller that wants the file as well has
    // to call SaveNow itself.
    return ToJson(GatherSave(w.scene(), "Game"));
}

}  // namespace

TEST_F(SavedGameTest, ASaveLoadedIntoAFreshSceneRestoresEveryPart) {
    // Declared outside the block because the first world must be gone before the second opens the
    // same file, while the values to compare have to outlive it.
    nlohmann::json saved;
    int rowsPaid = 0;
    size_t panels = 0;
    {
        World a(file);
        nlohmann::json fresh = ToJson(GatherSave(a.scene(), "Game"));
        saved = PlayEveryPart(a);
        // Guards the test itself: a part that still equals its fresh value would pass the
        // comparison below even if it were never restored. A part newly added to the save fails
        // here until PlayEveryPart changes it. The world name is the same in both, so it is left
        // out.
        for (auto& [part, value] : saved.items())
            if (part != "world") {
                EXPECT_NE(value, fresh[part]) << part << " is not played, so not tested";
            }
        rowsPaid = a.Point("forestIslandPoint").resourcePrices->front().paid;
        panels = a.One<QuestManager>().activeQuests().size();
        // No frame runs between the gathering in PlayEveryPart and this write, so the file and
        // `saved` describe the same moment.
        ASSERT_TRUE(a.save().SaveNow());
    }
    World b(file);
    EXPECT_TRUE(b.save().Resumed());
    nlohmann::json resumed = ToJson(GatherSave(b.scene(), "Game"));
    // The second world has already run one frame, so nothing that is saved may drift during a
    // frame in which nobody plays.
    for (auto& [part, value] : saved.items()) EXPECT_EQ(resumed[part], value) << part;

    // And the game works from them, not just the records.
    EXPECT_EQ(b.One<ResourceSystem>().GetResourceAmount(ResourceType::Copper), 7);
    // The save was taken 12 frames, or 0.2 s, after the quest was met, while its diamonds land
    // from 1.0 s on. None had landed, so the saved balance must already count the payout: 12.5 + 2
    // = 14.5.
    EXPECT_FLOAT_EQ(b.One<DiamondManager>().DisplayedDiamonds(), 12.5f + 2) << "with the first quest's payout";
    EXPECT_FLOAT_EQ(b.One<MoneyScript>().displayedMoney(), 99.25f);
    EXPECT_TRUE(b.Point("bridgeNorthPoint").IsRevealed()) << "an open point shows its structure";
    EXPECT_EQ(b.Point("forestIslandPoint").resourcePrices->front().paid, rowsPaid);
    EXPECT_EQ(b.One<Player>().playerData.swordLevel, 2);
    EXPECT_EQ(b.Hub("AxeHub_UpgradeData").amountRange.x, 1080) << "the range grown by one upgrade";
    // Compares the damage in use with the restored record, which would differ if the level came
    // back without being applied to the player.
    EXPECT_FLOAT_EQ(b.One<Player>().swordDamage(), b.One<Player>().playerData.swordDamage);
    EXPECT_EQ(b.One<QuestManager>().activeQuests().size(), panels);
    for (auto& q : b.One<QuestManager>().activeQuests())
        EXPECT_NE(b.One<QuestUI>().PanelOf(q->id), nullptr) << "every saved side quest has its panel";
    EXPECT_EQ(ResourcePriceManager::NewResourcesQueue(b.scene()).size(), saved["pricer"]["newResourcesQueue"].size());
}

TEST_F(SavedGameTest, PointsAndHubsTheWorldGainedSinceTheSaveKeepTheirSceneValues) {
    nlohmann::json fresh;
    {
        World a(file);
        // Gathered before anything is played, as the reference for the hub that is dropped from
        // the save below.
        fresh = ToJson(GatherSave(a.scene(), "Game"));
        PlayEveryPart(a);
        ASSERT_TRUE(a.save().SaveNow());
    }
    // The save as an older world wrote it: without the north bridge and the axe hub.
    nlohmann::json doc = nlohmann::json::parse(Read(file));
    auto drop = [](nlohmann::json& list, const char* field, const char* key) {
        // Stepping back after an erase keeps the element that moved into the gap from being
        // skipped. At index 0 the unsigned i wraps to its largest value and ++i brings it back to
        // 0.
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i][field] == key) list.erase(i--);
    };
    drop(doc["unlockPoints"], "key", "bridgeNorthPoint");
    drop(doc["hubs"], "saveKey", "AxeHub_UpgradeData");
    // The temporary stream closes at the end of this statement, so the text is on the file before
    // the next world reads it.
    std::ofstream(file) << doc.dump();

    World b(file);
    // A point or hub that the save does not mention is no error. The opposite, a saved key that
    // the world does not know, makes the save unfit, as the next test shows.
    EXPECT_TRUE(b.save().Resumed());
    EXPECT_FALSE(b.Point("bridgeNorthPoint").itemUnlocked);
    nlohmann::json now = ToJson(GatherSave(b.scene(), "Game"));
    for (auto& hub : now["hubs"])
        if (hub["saveKey"] == "AxeHub_UpgradeData")
            for (auto& was : fresh["hubs"])
                if (was["saveKey"] == "AxeHub_UpgradeData") {
                    // PlayEveryPart changed this hub's range, index, resources and requirement in
                    // the first world, so equality with the fresh record shows that none of it
                    // came through.
                    EXPECT_EQ(hub, was);
                }
    EXPECT_EQ(b.One<ResourceSystem>().GetResourceAmount(ResourceType::Copper), 7) << "the rest is resumed";
}

// Each save starts a fresh game, is kept beside the good name, and tells the player once.
TEST_F(SavedGameTest, ASaveThatDoesNotFitIsKeptAsideAndAFreshGameStarts) {
    std::string real;
    {
        World a(file);
        PlayEveryPart(a);
        ASSERT_TRUE(a.save().SaveNow());
        // A genuine save, needed for the truncated case: half of it lacks the closing brace, so it
        // cannot parse.
        real = Read(file);
    }
    struct Case {
        const char* what;
        std::string text;
        const char* problem;  // part of the reported line
    };
    // The texts fail at different depths: some are not JSON, some have a version that is missing
    // or too new, and the rest parse but hold a key, type, field, amount or world that does not
    // fit. For those, the expected line names the path of the offending value.
    const Case cases[] = {
        {"bad syntax", "{\"version\": 1,, \"world\": \"Game\"}", "line 1, column"},
        {"truncated", real.substr(0, real.size() / 2), "line"},
        {"empty", "", "line 1, column 1"},
        {"newer version", "{\"version\": 2, \"world\": \"Game\"}", "$.version: 2 is newer"},
        {"no version", "{\"world\": \"Game\"}", "$.version"},
        {"point the world lost", R"({"version": 1, "world": "Game", "unlockPoints": [{"key": "sunkenPoint"}]})",
         "$.unlockPoints[0].key: the world has no unlock point 'sunkenPoint'"},
        {"hub the world lost", R"({"version": 1, "world": "Game", "hubs": [{"saveKey": "MoonHub_UpgradeData"}]})",
         "$.hubs[0].saveKey"},
        {"wrong type", R"({"version": 1, "world": "Game", "diamonds": "many"})", "$.diamonds: expected a number"},
        {"unknown field", R"({"version": 1, "world": "Game", "gold": 5})", "$.gold: unknown field"},
        {"negative amount", R"({"version": 1, "world": "Game", "inventory": [{"key": "Wood", "value": -3}]})",
         "$.inventory[0].value"},
        {"another world", R"({"version": 1, "world": "Hubs"})", "$.world"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the previous case left aside, so the count of one below belongs to this
        // case.
        for (auto& p : SetAside()) fs::remove(p);
        std::ofstream(file, std::ios::binary) << c.text;
        // Must exist before the world is built, because the save is read and refused inside
        // World's constructor.
        LogCapture log;
        World w(file);
        EXPECT_FALSE(w.save().Resumed());
        EXPECT_EQ(log.Count(GameSave::kUnreadableMessage), 1);
        EXPECT_TRUE(log.ContainsSubstring(c.problem)) << "no line has " << c.problem;
        EXPECT_NE(w.scene().FindByName("SaveNotice"), nullptr) << "the player sees it";
        EXPECT_EQ(w.One<DiamondManager>().Diamonds(), 0.0f) << "a fresh game";
        EXPECT_EQ(w.One<ResourceSystem>().GetResourceAmount(ResourceType::Copper), 0);
        auto aside = SetAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(Read(aside[0]), c.text) << "the bad file is kept as it was";
        // The bad file was moved aside, not copied, which leaves the good name free for the new
        // game.
        EXPECT_FALSE(fs::exists(file));
        EXPECT_TRUE(w.save().SaveNow()) << "the new game is saved under the good name";
        EXPECT_TRUE(fs::exists(file));
        fs::remove(file);
    }
}

// The first main quest pays 2 diamonds as ten landings from 1.0 s after it is met, and the next
// quest comes 1.5 s after; a save taken anywhere in there pays the quest once, in full.
TEST_F(SavedGameTest, ASaveTakenDuringAMainQuestPayoutPaysItOnceAndGoesOnToTheNextQuest) {
    // At 60 frames a second the landings begin at frame 60 and the next quest comes at frame 90.
    // So 30 is before both, 72 between them, 100 just after the advance, and 200 is 3.3 s in.
    for (int frames : {30, 72, 100, 200}) {  // none landed, some landed before the advance, after it, all
        SCOPED_TRACE(frames);
        // Without this the first world would resume the previous round's save, with the quest
        // already paid.
        fs::remove(file);
        {
            World a(file);
            a.One<QuestManager>().AddResource(ResourceType::Wood, 20);
            a.Frames(frames);
            ASSERT_TRUE(a.save().SaveNow());
        }
        World b(file);
        ASSERT_TRUE(b.save().Resumed());
        // Holds even for the save at frame 30, when the first world had not yet moved on: the
        // resume goes straight to the next quest.
        EXPECT_EQ(b.One<QuestManager>().currentMainQuestIndex(), 1);
        // A tolerance is needed because the 2 diamonds may be the sum of ten landings of 0.2,
        // which has no exact float value.
        EXPECT_NEAR(b.One<DiamondManager>().Diamonds(), 2.0f, 1e-5f);
        b.Frames(240);
        EXPECT_NEAR(b.One<DiamondManager>().Diamonds(), 2.0f, 1e-5f) << "not paid again";
        EXPECT_EQ(b.One<QuestManager>().currentMainQuestIndex(), 1);
    }
}

// A claim completes its quest 1.4 s after the press while its diamonds land from 1.0 s on; a save
// in between keeps the quest claimable and the balance from before the press.
TEST_F(SavedGameTest, ASaveTakenDuringASideQuestClaimLetsItBeClaimedOnceAfterTheResume) {
    auto claimFirst = [](World& w) {
        auto& quests = w.One<QuestManager>();
        // Keeps its own share of the quest, so the id can still be read at the end whatever the
        // claim does to the active list.
        std::shared_ptr<SideQuest> quest = quests.activeQuests().front();
        quest->currentProgress = quest->targetAmount;
        w.One<QuestUI>().UpdateQuestUI(quest);  // the claim button comes alive
        w.One<QuestUI>().OpenQuestMenu();
        GameObject* panel = w.One<QuestUI>().PanelOf(quest->id);
        Button* claim = panel ? ChildPart<Button>(*panel, "Button_Claim") : nullptr;
        // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(claim && claim->Click());
        return quest->id;
    };
    float once = 0;
    std::string id;
    {
        World a(file);
        id = claimFirst(a);
        // Frame 72 lies between the first landing at 1.0 s and the completion at 1.4 s, frame 84,
        // so the balance has moved while the quest is still open.
        a.Frames(72);  // 1.2 s: three diamonds have landed
        EXPECT_GT(a.One<DiamondManager>().Diamonds(), 0.0f);
        ASSERT_TRUE(a.save().SaveNow());
        // Lets the first claim run to its end, 72 + 180 = 252 frames after the press. The second
        // claim below gets the same 252, so the totals can be compared.
        a.Frames(180);
        once = a.One<DiamondManager>().Diamonds();
    }
    World b(file);
    ASSERT_TRUE(b.save().Resumed());
    EXPECT_EQ(b.One<DiamondManager>().Diamonds(), 0.0f);
    ASSERT_EQ(b.One<QuestManager>().activeQuests().front()->id, id) << "still there to be claimed";
    claimFirst(b);
    b.Frames(252);
    EXPECT_FLOAT_EQ(b.One<DiamondManager>().Diamonds(), once);
}

TEST_F(SavedGameTest, AKillDuringTheWriteKeepsTheOldSave) {
    {
        World a(file);
        a.One<DiamondManager>().AdjustDiamonds(3);
        ASSERT_TRUE(a.save().SaveNow());
        const std::string old = Read(file);
        a.One<DiamondManager>().AdjustDiamonds(40);
        a.slot->beforeRename = [] { return false; };  // killed once the new file is on the disk
        // Returning false from the hook stops the write before the new file takes the good name,
        // and SaveNow reports the failure.
        EXPECT_FALSE(a.save().SaveNow());
        EXPECT_EQ(Read(file), old);
    }
    World b(file);
    EXPECT_TRUE(b.save().Resumed());
    // The 3 from the finished save, not the 43 that the interrupted one held.
    EXPECT_EQ(b.One<DiamondManager>().Diamonds(), 3.0f);
}

TEST_F(SavedGameTest, StartingOverAtHomeDeletesTheSaveAndNothingWritesItBack) {
    World w(file);
    int changes = 0;  // what the page syncs to its lasting storage
    w.slot->afterChange = [&changes] { ++changes; };
    w.One<DiamondManager>().AdjustDiamonds(5);
    ASSERT_TRUE(w.save().SaveNow());
    EXPECT_EQ(changes, 1);
    auto* ui = w.scene().Service<UiSystem>();
    ASSERT_TRUE(ui->ClickButtonNamed("Button_Home"));
    ASSERT_TRUE(ui->ClickButtonNamed("Button_No"));
    w.Frames(2);
    EXPECT_TRUE(fs::exists(file)) << "a question alone keeps the game";
    ASSERT_TRUE(ui->ClickButtonNamed("Button_Home"));
    ASSERT_TRUE(ui->ClickButtonNamed("Button_Yes"));
    // Checked with no frame in between: pressing Yes deletes the file at once, not when the scene
    // changes.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(changes, 2) << "the deletion must reach the lasting storage too";
    // The old game is still in the scene at this point, so a save now would bring back what the
    // player chose to drop. SaveNow has to refuse.
    EXPECT_FALSE(w.save().SaveNow()) << "a pause or exit during the transition";
    w.Frames(30 * 60 + 1);  // past an autosave
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(changes, 2);
}

TEST_F(SavedGameTest, ItSavesEveryThirtySecondsOfPlayAndNotBeforeItHasResumed) {
    World w(file);
    // With the frame from World's constructor this makes 1741 frames, 29.02 s. The next 61 reach
    // 1802, just past the 1800 that make thirty seconds, with room for rounding in the summed
    // steps.
    w.Frames(29 * 60);
    EXPECT_FALSE(fs::exists(file));
    w.Frames(61);
    EXPECT_TRUE(fs::exists(file));
    // Deleted so that its return proves a second save. Counting goes on from the first one: 1802 +
    // 1740 = 3542 frames is still short of 3600, and 61 more pass it.
    fs::remove(file);
    w.Frames(29 * 60);
    EXPECT_FALSE(fs::exists(file));
    w.Frames(61);
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(SavedGameTest, WithoutASlotNothingIsReadOrWritten) {
    // If anything read this file it would be reported and moved aside, and if anything saved it
    // would be overwritten. Finding it unchanged after 31 s rules out both.
    std::ofstream(file) << "{broken";
    SceneHost host(SceneList{}, 7);
    for (auto& e : host.Open(kGame)) ADD_FAILURE() << e;
    GameSave& save = host.Current()->CreateObject("GameSave").AddComponent<GameSave>();
    LogCapture log;
    for (int i = 0; i < 31 * 60; ++i) host.Tick(1.0f / 60);
    EXPECT_FALSE(save.SaveNow());
    EXPECT_EQ(Read(file), "{broken");
    EXPECT_EQ(log.Count(GameSave::kUnreadableMessage), 0);
}
