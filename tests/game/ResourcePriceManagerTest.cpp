/*
 * Checks how unlock points get their price rows: which resource kinds are picked, what each costs
 * and how the base cost climbs from point to point. Kinds come first from a queue of newly
 * released names and then from the list of available ones. The number of rows is counted in the
 * pricer's own step, so a test that adds kinds must tick the scene before the new count applies.
 * The queue belongs to the scene session and can pass to a later scene, while base cost and
 * available list start afresh with each pricer.
 */
#include <gtest/gtest.h>

#include "DeveloperKeys.h"
#include "ResourcePriceManager.h"
#include "UnlockManager.h"
#include "platform/scene/Scene.h"
#include "platform/util/Log.h"

using namespace isles;

namespace {

using Rows = std::vector<std::pair<ResourceType, int>>;

struct PricerFixture {
    Scene scene{5};
    ResourcePriceManager* pricer = nullptr;
    LogCapture quiet;  // points made here get runtime ids, which warn

    explicit PricerFixture(std::vector<std::string> available) {
        GameObject& go = scene.CreateObject("Pricer");
        // The object stays inactive until the list is filled, so the pricer does not wake up with
        // an empty one.
        go.SetActive(false);
        pricer = &go.AddComponent<ResourcePriceManager>();
        pricer->availableResources = std::move(available);
        go.SetActive(true);
        scene.Tick(0.02f);  // the pricer's own step counts the kinds
    }

    UnlockManager& Point() { return scene.CreateObject("Point").AddComponent<UnlockManager>(); }

    // Prices a fresh point and returns its rows as kind and price. Each call also raises the
    // pricer's base cost, so the order and number of calls in a test decide the expected numbers.
    Rows Price() {
        UnlockManager& p = Point();
        // If this row were kept, Pearls at 5 would turn up in the expected lists.
        p.resourcePrices->push_back({ResourceType::Pearls, 5, 0});  // scene rows are dropped
        pricer->AutoSetPrices(&p);
        Rows out;
        for (const ResourcePrice& r : *p.resourcePrices) {
            EXPECT_EQ(r.paid, 0);
            out.emplace_back(r.resourceType, r.price);
        }
        return out;
    }

    static std::vector<int> PricesOf(const Rows& rows) {
        std::vector<int> out;
        for (auto& r : rows) out.push_back(r.second);
        return out;
    }
};

}  // namespace

TEST(ResourcePriceManager, PricesGrowFivePercentPerRowAndPerPoint) {
    PricerFixture f({"Wood", "Stone", "Iron"});
    EXPECT_EQ(f.pricer->SetResource(), 3);
    Rows first = f.Price();
    // Each row is the base times 1.05 to the power of its position, rounded at the end: 300, 315,
    // then 330.75 gives 331.
    EXPECT_EQ(PricerFixture::PricesOf(first), (std::vector<int>{300, 315, 331}));
    // The kinds are drawn in random order, so they are compared as a set while the prices are
    // compared by position.
    std::set<ResourceType> kinds;
    for (auto& r : first) kinds.insert(r.first);
    EXPECT_EQ(kinds, (std::set<ResourceType>{ResourceType::Wood, ResourceType::Stone, ResourceType::Iron}));
    EXPECT_EQ(f.pricer->baseCost, 315);
    // From base 315 the third row is 347.29, hence 347. Growing the already rounded 331 would give
    // 348, so rows must not be chained.
    EXPECT_EQ(PricerFixture::PricesOf(f.Price()), (std::vector<int>{315, 331, 347}));
    std::vector<int> bases;
    for (int i = 0; i < 3; ++i) {
        f.Price();
        bases.push_back(f.pricer->baseCost);
    }
    // The base, unlike the rows, is rounded after each point and carried on: 331 becomes 347.55
    // and so 348, then 365.4 gives 365 and 383.25 gives 383.
    EXPECT_EQ(bases, (std::vector<int>{348, 365, 383}));
}

TEST(ResourcePriceManager, OneKnownKindGivesOneRowPerPoint) {
    PricerFixture f({"Wood"});
    EXPECT_EQ(f.Price(), (Rows{{ResourceType::Wood, 300}}));
    EXPECT_EQ(f.Price(), (Rows{{ResourceType::Wood, 315}}));
    EXPECT_EQ(f.Price(), (Rows{{ResourceType::Wood, 331}}));
}

TEST(ResourcePriceManager, QueuedKindsComeFirstOldestFirst) {
    PricerFixture f({"Wood"});
    f.pricer->AddNewResources({"Stone", "Iron", "Gold", "Copper", "Wood", "Pearls"});  // Wood is known
    EXPECT_EQ(ResourcePriceManager::NewResourcesQueue(f.scene).size(), 5u);
    // Recounts the kinds, now six, which lifts a point from one row to three, the most a point
    // gets in these tests.
    f.scene.Tick(0.02f);
    EXPECT_EQ(f.Price(), (Rows{{ResourceType::Stone, 300}, {ResourceType::Iron, 315}, {ResourceType::Gold, 331}}));
    // Only Copper and Pearls are left in the queue, so the third place falls back to the available
    // kinds.
    Rows next = f.Price();
    ASSERT_EQ(next.size(), 3u);
    EXPECT_EQ(next[0], (std::pair{ResourceType::Copper, 315}));
    EXPECT_EQ(next[1], (std::pair{ResourceType::Pearls, 331}));
    EXPECT_EQ(next[2].second, 347);  // one of the known kinds, drawn at random
    EXPECT_TRUE(ResourcePriceManager::NewResourcesQueue(f.scene).empty());
}

TEST(ResourcePriceManager, MisspeltNameTakesAPlaceButMakesNoRow) {
    // Names must match the enum spelling exactly; lower case does not.
    PricerFixture f({"iron"});
    EXPECT_EQ(f.Price(), Rows{});
    EXPECT_EQ(f.pricer->baseCost, 315) << "the base rises even when no row was made";
    f.pricer->AddNewResources({"Gold"});
    f.scene.Tick(0.02f);
    EXPECT_EQ(f.pricer->SetResource(), 2);
    // Gold comes from the queue and takes the first place at the base of 315. The second place
    // goes to the unknown name and yields nothing.
    EXPECT_EQ(f.Price(), (Rows{{ResourceType::Gold, 315}}));
}

TEST(ResourcePriceManager, TheReleaseKeysReleaseTheirKindsOnce) {
    PricerFixture f({"Wood"});
    f.scene.GetInput().SetDeveloperKeys(true);
    // The key is released and the scene stepped between rounds, so the second round is a real new
    // press. It adds nothing because both kinds are already available.
    for (int press = 0; press < 2; ++press) {
        f.scene.GetInput().PressKey(DeveloperKeys::kReleaseIronGold);
        f.scene.Tick(0.02f);
        f.scene.GetInput().ReleaseKey(DeveloperKeys::kReleaseIronGold);
        f.scene.Tick(0.02f);
    }
    f.scene.GetInput().PressKey(DeveloperKeys::kReleaseIceCopper);
    f.scene.Tick(0.02f);
    EXPECT_EQ(f.pricer->availableResources,
              (std::vector<std::string>{"Wood", "Iron", "Gold", "IceCrystals", "CopperOre"}));
    EXPECT_EQ(ResourcePriceManager::NewResourcesQueue(f.scene),
              (std::deque<std::string>{"Iron", "Gold", "IceCrystals", "CopperOre"}));
}

TEST(ResourcePriceManager, EmptyListComplainsEveryFrameAndKeepsTheLastCount) {
    PricerFixture f({"Wood", "Stone"});
    EXPECT_EQ(f.pricer->SetResource(), 2);
    f.pricer->availableResources.clear();
    LogCapture log;
    f.scene.Tick(0.02f);
    f.scene.Tick(0.02f);
    EXPECT_EQ(log.Count("No available resources to set prices for!"), 2);
    // With no kinds left the count is not reset to 0, so a point still tries two places.
    EXPECT_EQ(f.pricer->SetResource(), 2);
    EXPECT_EQ(f.Price(), Rows{}) << "nothing to choose from: an empty price";
    EXPECT_EQ(f.pricer->baseCost, 315);
    // A missing point is reported and leaves the base alone, unlike a point that merely ends up
    // without rows.
    f.pricer->AutoSetPrices(nullptr);
    EXPECT_TRUE(log.Contains("UnlockManager or resourcePrices not initialized!"));
    EXPECT_EQ(f.pricer->baseCost, 315);
}

TEST(ResourcePriceManager, QueueOutlivesTheSceneWhileTheRestStartsAgain) {
    std::shared_ptr<SceneSession> session;  // what a host hands from one scene to the next
    {
        PricerFixture f({"Wood"});
        session = f.scene.SharedSession();
        // No tick follows, so the count is still 1 from the fixture's step. The next price
        // therefore takes Copper only and leaves Silver queued.
        f.pricer->AddNewResources({"Copper", "Silver"});
        f.Price();
        EXPECT_EQ(f.pricer->baseCost, 315);
    }
    Scene scene(6);
    // Joining comes before the pricer is created, so the pricer finds the inherited queue.
    scene.JoinSession(session);
    EXPECT_EQ(ResourcePriceManager::NewResourcesQueue(scene), (std::deque<std::string>{"Silver"}));
    auto& pricer = scene.CreateObject("Pricer").AddComponent<ResourcePriceManager>();
    EXPECT_TRUE(pricer.availableResources.empty());
    EXPECT_EQ(pricer.baseCost, 300);
    // This pricer has no available kinds and has not been stepped, yet it allows one row, which
    // the queued Silver fills.
    EXPECT_EQ(pricer.SetResource(), 1);
    LogCapture quiet;
    auto& point = scene.CreateObject("Point").AddComponent<UnlockManager>();
    pricer.AutoSetPrices(&point);
    ASSERT_EQ(point.resourcePrices->size(), 1u);
    EXPECT_EQ((*point.resourcePrices)[0].resourceType, ResourceType::Silver);
    EXPECT_EQ((*point.resourcePrices)[0].price, 300);
}

// The queue outlives the scene, so a kind the last run released and never priced is queued again
// when this run releases it: the next price takes both entries but makes one row.
TEST(ResourcePriceManager, AKindQueuedTwiceAcrossAReloadMakesOneRow) {
    std::shared_ptr<SceneSession> session;
    {
        PricerFixture f({"Wood"});
        session = f.scene.SharedSession();
        f.pricer->AddNewResources({"Silver"});
    }
    Scene scene(6);
    scene.JoinSession(session);
    GameObject& go = scene.CreateObject("Pricer");
    go.SetActive(false);
    auto& pricer = go.AddComponent<ResourcePriceManager>();
    pricer.availableResources = {"Wood"};
    go.SetActive(true);
    // Only the available list decides whether a kind is new. It holds just Wood here, so Silver is
    // queued again although it already waits there.
    pricer.AddNewResources({"Silver"});
    EXPECT_EQ(ResourcePriceManager::NewResourcesQueue(scene), (std::deque<std::string>{"Silver", "Silver"}));
    scene.Tick(0.02f);
    ASSERT_EQ(pricer.SetResource(), 2);
    LogCapture quiet;
    auto& point = scene.CreateObject("Point").AddComponent<UnlockManager>();
    pricer.AutoSetPrices(&point);
    ASSERT_EQ(point.resourcePrices->size(), 2u);
    EXPECT_EQ((*point.resourcePrices)[0].resourceType, ResourceType::Silver);
    EXPECT_EQ((*point.resourcePrices)[0].price, 300);
    EXPECT_EQ((*point.resourcePrices)[1].resourceType, ResourceType::Wood);
    // The duplicate entry uses up no position: Wood stands directly after Silver at 300 times
    // 1.05.
    EXPECT_EQ((*point.resourcePrices)[1].price, 315);
    EXPECT_TRUE(ResourcePriceManager::NewResourcesQueue(scene).empty());
}
