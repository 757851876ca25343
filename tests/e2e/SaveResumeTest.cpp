// A bot run stopped and resumed through `isles --headless --save FILE`: the dump taken just after
// the resume holds what the first run saved, the resumed bot goes on from there, and a run without
// --save keeps nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

class SaveResumeTest : public testing::Test {
protected:
    void SetUp() override {
        // ctest runs the tests side by side, and other checkouts may run them at the same time:
        // each run gets a folder of its own.
        dir = fs::path(testing::TempDir()) /
              ("save-resume-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        fs::create_directories(dir / "home");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the game scene headless; the user's folders point into the test's folder.
    int Run(const std::string& args, const std::string& scene = "1") const {
        std::string cmd = "cd '" + dir.string() + "' && XDG_DATA_HOME='" + (dir / "data").string() + "' HOME='" +
                          (dir / "home").string() + "' '" ISLES_BINARY_DIR "/isles' --scene " + scene +
                          " --headless --seed 5 " + args + " --log-level warning > run.log 2>&1";
        return std::system(cmd.c_str());
    }
    static json Load(const fs::path& p) {
        std::ifstream in(p);
        return json::parse(in);
    }
    fs::path dir;
};

// Every component of a kind in a dump, with the object that carries it.
void Collect(const json& object, const std::string& type, std::vector<std::pair<const json*, const json*>>& out) {
    for (const json& c : object["components"])
        if (c.value("type", "") == type) out.emplace_back(&object, &c);
    if (object.contains("children"))
        for (const json& child : object["children"]) Collect(child, type, out);
}

std::vector<std::pair<const json*, const json*>> Components(const json& dump, const std::string& type) {
    std::vector<std::pair<const json*, const json*>> out;
    for (const json& o : dump["objects"]) Collect(o, type, out);
    return out;
}

const json& Only(const json& dump, const std::string& type) {
    auto all = Components(dump, type);
    EXPECT_EQ(all.size(), 1u) << type;
    return *all.at(0).second;
}

std::set<std::string> Opened(const json& save) {
    std::set<std::string> keys;
    for (const json& p : save["unlockPoints"])
        if (p["itemUnlocked"]) keys.insert(p["key"]);
    return keys;
}

}  // namespace

TEST_F(SaveResumeTest, AResumedBotRunStartsWhereTheSavedOneStoppedAndGoesOn) {
    const std::string save = (dir / "game.json").string();
    ASSERT_EQ(Run("--autoplay --seconds 120 --save '" + save + "'"), 0);
    const json first = Load(save);
    ASSERT_GE(Opened(first).size(), 2u) << "the bot opened something worth keeping";

    // One frame after the resume, without the bot: nothing has moved yet.
    ASSERT_EQ(Run("--seconds 0.0167 --save '" + save + "' --dump resumed.json"), 0);
    const json dump = Load(dir / "resumed.json");
    const json& inventory = Only(dump, "ResourceSystem");
    EXPECT_EQ(inventory["resourceAmounts"], first["inventory"]);
    EXPECT_EQ(Only(dump, "DiamondManager")["diamonds"], first["diamonds"]);
    EXPECT_EQ(Only(dump, "MoneyScript")["money"], first["money"]);
    std::map<std::string, const json*> points;
    for (auto& [object, point] : Components(dump, "UnlockManager")) points[(*point)["unique_ID"]] = point;
    for (const json& saved : first["unlockPoints"]) {
        ASSERT_TRUE(points.contains(saved["key"])) << saved["key"];
        EXPECT_EQ((*points[saved["key"]])["itemUnlocked"], saved["itemUnlocked"]) << saved["key"];
        EXPECT_EQ((*points[saved["key"]])["resourcePrices"], saved["resourcePrices"]) << saved["key"];
    }
    std::map<std::string, const json*> hubs;
    for (auto& [object, hub] : Components(dump, "UpgradeManager"))
        hubs[(*object)["name"].get<std::string>() + "_UpgradeData"] = hub;
    for (const json& saved : first["hubs"])
        for (const char* field : {"nextResourceIndex", "availableResources", "upgradeRequirements", "amountRange"})
            EXPECT_EQ((*hubs.at(saved["saveKey"]))[field], saved[field]) << saved["saveKey"] << " " << field;
    auto players = Components(dump, "Player");
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ((*players[0].second)["playerData"], first["player"]["playerData"]);
    EXPECT_EQ((*players[0].first)["position"], first["player"]["position"]);
    const json& quests = Only(dump, "QuestManager");
    EXPECT_EQ(quests["currentMainQuestIndex"], first["quests"]["currentQuestIndex"]);
    EXPECT_EQ(quests["mainQuests"], first["quests"]["mainQuests"]);
    EXPECT_EQ(quests["activeQuests"], first["sideQuests"]["activeQuests"]);
    EXPECT_EQ(quests["difficultyLevel"], first["sideQuests"]["difficultyLevel"]);
    const json& pricer = Only(dump, "ResourcePriceManager");
    EXPECT_EQ(pricer["baseCost"], first["pricer"]["baseCost"]);
    EXPECT_EQ(pricer["newResourcesQueue"], first["pricer"]["newResourcesQueue"]);
    const json again = Load(save);  // written at that run's exit
    EXPECT_EQ(again, first);

    // The bot goes on from the saved game rather than from the start.
    ASSERT_EQ(Run("--autoplay --seconds 60 --save '" + save + "'"), 0);
    const json later = Load(save);
    for (const std::string& key : Opened(first)) EXPECT_TRUE(Opened(later).contains(key)) << key;
    EXPECT_GE(later["quests"]["currentQuestIndex"], first["quests"]["currentQuestIndex"]);
    EXPECT_GT(Opened(later).size() + later["quests"]["currentQuestIndex"].get<size_t>(),
              Opened(first).size() + first["quests"]["currentQuestIndex"].get<size_t>());
}

// The title holds no world and keeps nothing; the game it loads in the background gets the save.
TEST_F(SaveResumeTest, FromTheTitleTheSaveIsTheGameWorlds) {
    const std::string save = (dir / "game.json").string();
    ASSERT_EQ(Run("--autoplay --seconds 40 --save '" + save + "'", "0"), 0);
    const json first = Load(save);
    EXPECT_EQ(first["world"], "Game");
    EXPECT_GT(first["inventory"][0]["value"].get<int>() + first["diamonds"].get<float>(), 0) << "it was played";
}

TEST_F(SaveResumeTest, AHeadlessRunWithoutSaveKeepsNothing) {
    ASSERT_EQ(Run("--autoplay --seconds 40"), 0);
    EXPECT_TRUE(fs::is_empty(dir / "data"));
    EXPECT_TRUE(fs::is_empty(dir / "home"));
    for (auto& e : fs::directory_iterator(dir))
        EXPECT_TRUE(e.path().filename() == "run.log" || e.is_directory()) << e.path();
}
