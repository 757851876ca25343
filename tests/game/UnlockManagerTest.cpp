/*
 * Drives UnlockManager frame by frame and checks what it charges, shows and reports: the
 * one-second wait, the payments, the opening, and its effect on child points, the pricer and the
 * quests. A fixture builds a scene with an inventory, an optional pricer and a root point that is
 * already open, and tests hang their own points under it. The usual order is to add points, run
 * one frame so that rows and visibility are set up, give stock, enter, then count. After entering
 * a point that is owed something, seven frames only wait and the eighth pays.
 */
#include <gtest/gtest.h>

#include <regex>

#include "CircleFillHandler.h"
#include "QuestManager.h"
#include "ResourcePriceManager.h"
#include "ResourceSystem.h"
#include "UnlockManager.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/util/Log.h"

using namespace isles;

namespace {

// An eighth is a power of two, so floats add and subtract it without rounding. That is why Delay()
// can be compared with 0.5 and 1.0 by EXPECT_EQ and the first payment can be expected in exactly
// the eighth frame.
constexpr float kFrame = 0.125f;  // eight frames make the one-second wait exactly

// One unlock point with the scene objects wired to it. It holds plain pointers to objects the
// scene created, so a Point must not be used after its fixture is gone.
struct Point {
    UnlockManager* manager = nullptr;
    GameObject* structure = nullptr;
    GameObject* blocker = nullptr;
    GameObject* marker = nullptr;
    GameObject* price = nullptr;
    GameObject* zone = nullptr;  // tagged child, as the player's sensor meets it

    void Enter() const { manager->PayForItem(); }
    void Leave() const { manager->ResetPay(); }
    CircleFillHandler* fill = nullptr;

    // A price row is found by name, the kind's enum name plus " UI". Null means the price object
    // has no such row, which the pricing test uses to show that the scene's Pearls row is gone.
    GameObject* Row(ResourceType type) const {
        Transform* row = price->transform().Find(std::string(EnumName(type)) + " UI");
        return row ? &row->gameObject() : nullptr;
    }
    // The label shows what is still owed, not the full price: 258 after 42 of 300 has been paid.
    // The text for a missing row makes a comparison fail readably instead of crashing on null.
    std::string Label(ResourceType type) const {
        GameObject* row = Row(type);
        return row ? row->GetComponentInChildren<TextLabel>(true)->text : "<no row>";
    }
};

// An inventory, a root point that starts open and whatever points a test adds under it.
struct UnlockFixture {
    Scene scene{11};
    ResourceSystem* inventory = nullptr;
    ResourcePriceManager* pricer = nullptr;
    GameObject* rowTemplate = nullptr;
    Point root;

    explicit UnlockFixture(bool withPricer = true) {
        inventory = &scene.CreateObject("Inventory").AddComponent<ResourceSystem>();
        if (withPricer) {
            GameObject& go = scene.CreateObject("Pricer");
            go.SetActive(false);
            pricer = &go.AddComponent<ResourcePriceManager>();
            pricer->availableResources = {"Stone"};
            go.SetActive(true);
        }
        rowTemplate = &scene.CreateTemplate("PriceRow");
        rowTemplate->AddComponent<Image>().sprite = "Blank";
        scene.CreateTemplate("Amount", &rowTemplate->transform()).AddComponent<TextLabel>();
        root = AddPoint("Root", nullptr, {}, true);
        root.manager->itemUnlocked = true;
    }

    // Builds a complete point and returns its handles. With priceSet true the given rows are
    // charged as they are; with false the pricer replaces them, or they stay if the scene has no
    // pricer.
    Point AddPoint(const std::string& name, UnlockManager* parent, ResourcePriceList rows, bool priceSet,
                   UnlockType type = UnlockType::Bridge) {
        Point p;
        GameObject& go = scene.CreateObject(name);
        go.SetActive(false);  // fields first, as a scene file sets them, then Awake
        p.manager = &go.AddComponent<UnlockManager>();
        p.manager->unique_ID = name + "-id";
        p.manager->parentManager = parent;
        p.manager->unlockType = type;
        *p.manager->resourcePrices = std::move(rows);
        p.manager->priceSet = priceSet;
        p.manager->newResource = ResourceType::Copper;
        p.structure = &scene.CreateObject(name + " Structure");
        p.blocker = &scene.CreateObject(name + " Blocker");
        p.marker = &scene.CreateObject(name + " Marker");
        p.price = &scene.CreateObject(name + " Price");
        p.zone = &scene.CreateObject(name + " Zone", &go.transform());
        p.zone->tag = "UnlockZone";
        p.fill = &p.marker->AddComponent<CircleFillHandler>();
        p.manager->unlockableObj = p.structure;
        p.manager->disableObj = p.blocker;
        p.manager->unlockPoint = p.marker;
        p.manager->_price = p.price;
        p.manager->priceContainer = &p.price->transform();
        p.manager->resourcePricePrefab = rowTemplate;
        p.manager->fillHandler = p.fill;
        // Activation comes last because Awake must find the fields filled; an id missing at that
        // moment would be replaced by a generated one, with a warning.
        go.SetActive(true);
        return p;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Tick(kFrame);
    }
    int Held(ResourceType t) const { return inventory->GetResourceAmount(t); }
    void Give(ResourceType t, int n) { inventory->AdjustResources(t, n); }

    // Per-frame payments of one resource from the frame the wait ends, until `frames` have passed.
    std::vector<int> PayTrace(ResourceType t, int frames) {
        // Uses up the wait, so steps[0] is the payment of the eighth frame. Call this straight
        // after Enter(), since frames run in between would shift the whole trace.
        Frames(7);
        std::vector<int> steps;
        for (int i = 0; i < frames; ++i) {
            // Steps are measured on the inventory rather than on the row's paid count, because
            // that count returns to 0 when the point opens and would spoil the last step.
            const int before = Held(t);
            Frames(1);
            steps.push_back(before - Held(t));
        }
        return steps;
    }
};

bool Shown(GameObject* go) { return go->activeSelf(); }

}  // namespace

// Each step takes 5 percent of the amount still owed, rounded down but at least 1, and no more
// than is held. For 300: 15, leaving 285; then 14.25 gives 14, leaving 271; then 13.55 gives 13.
// For 40: 2, leaving 38, where 1.9 rounds down to 1, so 38 single units follow and 39 steps settle
// it.
TEST(UnlockManager, PaymentStepsTakeFivePercentOfWhatRemains) {
    struct Case {
        const char* what;
        int price;
        int held;
        std::vector<int> firstSteps;
        // Zero makes the test run 20 frames and expect the point to be still closed and paying.
        // The 1500 row has stock enough; after 20 steps of about 5 percent it still owes more than
        // 500.
        int framesToSettle;  // 0: never settles with what is held
    };
    const Case cases[] = {
        {"300 with plenty", 300, 1000, {15, 14, 13, 12, 12, 11, 11, 10, 10, 9}, 83},
        {"40 left", 40, 1000, {2, 1, 1, 1}, 39},
        {"holding 3 of 10", 10, 3, {1, 1, 1, 0, 0}, 0},
        {"below 20: one a frame", 15, 1000, {1, 1, 1}, 15},
        {"large price", 1500, 5000, {75, 71, 67}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnlockFixture f;
        Point p = f.AddPoint("Bridge", f.root.manager, {{ResourceType::Wood, c.price, 0}}, true);
        f.Frames(1);
        f.Give(ResourceType::Wood, c.held);
        p.Enter();
        const int frames = c.framesToSettle ? c.framesToSettle : 20;
        std::vector<int> trace = f.PayTrace(ResourceType::Wood, frames);
        EXPECT_EQ(std::vector<int>(trace.begin(), trace.begin() + c.firstSteps.size()), c.firstSteps);
        if (c.framesToSettle) {
            EXPECT_TRUE(p.manager->itemUnlocked);
            EXPECT_EQ(f.Held(ResourceType::Wood), c.held - c.price);
            // A last step of 1 shows that the point settled in this very frame: had it opened
            // earlier, the trace would end in 0.
            EXPECT_EQ(trace.back(), 1);
        } else {
            EXPECT_FALSE(p.manager->itemUnlocked);
            EXPECT_TRUE(p.manager->IsPaying());
        }
    }
}

// Holds exactly the price, so the last unit must empty the inventory. The first 45 steps take 262
// and leave 38, where 5 percent rounds down to 1; the other 38 steps are single units, which makes
// 83.
TEST(UnlockManager, FullPriceOf300OpensOnThe83rdStepWithTheLast38AtOneUnit) {
    UnlockFixture f;
    Point p = f.AddPoint("Bridge", f.root.manager, {{ResourceType::Wood, 300, 0}}, true);
    f.Frames(1);
    f.Give(ResourceType::Wood, 300);
    p.Enter();
    std::vector<int> trace = f.PayTrace(ResourceType::Wood, 83);
    EXPECT_EQ(std::vector<int>(trace.end() - 38, trace.end()), std::vector<int>(38, 1));
    EXPECT_EQ(trace[82 - 38], 2);
    EXPECT_TRUE(p.manager->itemUnlocked);
    EXPECT_EQ(f.Held(ResourceType::Wood), 0);
}

// Rows of one point are charged in the same frame, each by its own 5 percent. A row whose kind
// runs out keeps what it got and holds the point closed, without slowing the others.
TEST(UnlockManager, RowsPaySideBySideAndOneWithoutStockWaits) {
    UnlockFixture f;
    Point p = f.AddPoint("Bridge", f.root.manager,
                         {{ResourceType::Wood, 10, 0}, {ResourceType::Stone, 100, 0}}, true);
    f.Frames(1);
    f.Give(ResourceType::Wood, 3);
    f.Give(ResourceType::Stone, 1000);
    p.Enter();
    f.Frames(8);
    EXPECT_EQ(f.Held(ResourceType::Wood), 2);
    EXPECT_EQ(f.Held(ResourceType::Stone), 995);
    EXPECT_EQ(p.Label(ResourceType::Wood), "9");
    EXPECT_EQ(p.Label(ResourceType::Stone), "95");
    // A price of 100 needs 60 steps: 22 bring it down to 38, then come 38 single units. One step
    // was made above, so these frames finish Stone, while Wood stops after its third unit.
    f.Frames(60);
    EXPECT_EQ(f.Held(ResourceType::Wood), 0);
    EXPECT_EQ(f.Held(ResourceType::Stone), 900);
    EXPECT_FALSE(Shown(p.Row(ResourceType::Stone))) << "a settled row hides";
    EXPECT_EQ(p.Label(ResourceType::Wood), "7");
    EXPECT_FALSE(p.manager->itemUnlocked);
    // The circle shows the paid share of the whole point, summed over its rows: 3 Wood and 100
    // Stone of 110.
    EXPECT_FLOAT_EQ(p.fill->fillValue, 103.0f / 110.0f);
    f.Give(ResourceType::Wood, 50);
    f.Frames(7);
    EXPECT_TRUE(p.manager->itemUnlocked);
    EXPECT_EQ(f.Held(ResourceType::Wood), 43);
}

// Leaving stops the payment at once but keeps the paid amount. Coming back counts the full second
// again and then charges 5 percent of the rest, not of the first price.
TEST(UnlockManager, LeavingKeepsWhatWasPaidAndComingBackWaitsAFullSecondAgain) {
    UnlockFixture f;
    Point p = f.AddPoint("Bridge", f.root.manager, {{ResourceType::Wood, 300, 0}}, true);
    f.Frames(1);
    f.Give(ResourceType::Wood, 1000);
    p.Enter();
    f.Frames(7);
    EXPECT_EQ(f.Held(ResourceType::Wood), 1000) << "still waiting";
    f.Frames(3);
    EXPECT_EQ(f.Held(ResourceType::Wood), 1000 - 15 - 14 - 13);
    p.Leave();
    EXPECT_FALSE(p.manager->IsPaying());
    EXPECT_EQ(p.manager->Delay(), 1.0f);
    f.Frames(5);
    EXPECT_EQ(p.Label(ResourceType::Wood), "258");
    p.Enter();
    f.Frames(7);
    EXPECT_EQ(f.Held(ResourceType::Wood), 958);
    f.Frames(1);
    // 42 were paid, so 258 are owed; 5 percent is 12.9, rounded down to 12. That makes 54 of 300
    // paid.
    EXPECT_EQ(f.Held(ResourceType::Wood), 958 - 12);
    EXPECT_FLOAT_EQ(p.fill->fillValue, 54.0f / 300.0f);
}

// A point with nothing left to pay would never see a payment step settle a row: it opens in the
// first frame the player stands in its zone, without the wait and without taking anything.
TEST(UnlockManager, PointsSettledFromTheStartOpenWhenThePlayerEnters) {
    struct Case {
        const char* name;
        ResourcePriceList rows;
        bool priceSet;
        // Empty keeps the fixture's list with Stone. In the last case the pricer's only entry
        // names no valid kind, so the point ends up with nothing to pay, and the scene's 50 Wood
        // must not be charged either.
        std::vector<std::string> pricerKinds;  // for a point the pricer sets
    };
    const Case cases[] = {
        {"a free row", {{ResourceType::Wood, 0, 0}}, true, {}},
        {"a row paid in the scene", {{ResourceType::Wood, 40, 40}, {ResourceType::Stone, 0, 0}}, true, {}},
        {"no rows", {}, true, {}},
        {"a pricer that knows no valid kind", {{ResourceType::Wood, 50, 0}}, false, {"Planck"}},
    };
    for (const Case& c : cases) {
        UnlockFixture f;
        if (!c.pricerKinds.empty()) f.pricer->availableResources = c.pricerKinds;
        Point p = f.AddPoint("Free", f.root.manager, c.rows, c.priceSet);
        f.Frames(1);
        f.Give(ResourceType::Wood, 100);
        f.Frames(2);
        EXPECT_FALSE(p.manager->itemUnlocked) << c.name << ": waits for the player";
        p.Enter();
        f.Frames(1);
        EXPECT_TRUE(p.manager->itemUnlocked) << c.name;
        EXPECT_EQ(f.Held(ResourceType::Wood), 100) << c.name;
        f.Frames(1);
        EXPECT_TRUE(p.manager->IsRevealed()) << c.name;
        EXPECT_TRUE(Shown(p.structure)) << c.name;
    }
}

// Only a point with nothing left opens on entry; one with a row still owed pays first.
TEST(UnlockManager, EnteringAPointWithARowOwedDoesNotOpenIt) {
    UnlockFixture f;
    Point p = f.AddPoint("Bridge", f.root.manager, {{ResourceType::Wood, 0, 0}, {ResourceType::Stone, 1, 0}}, true);
    f.Frames(1);
    EXPECT_FALSE(Shown(p.Row(ResourceType::Wood))) << "a free row is hidden";
    p.Enter();
    f.Frames(20);
    EXPECT_FALSE(p.manager->itemUnlocked) << "no stone held";
    // The wait ran out during the 20 frames without stock, so the single Stone is taken in the
    // very next frame and opens the point.
    f.Give(ResourceType::Stone, 1);
    f.Frames(1);
    EXPECT_TRUE(p.manager->itemUnlocked);
    EXPECT_EQ(f.Held(ResourceType::Stone), 0);
}

TEST(UnlockManager, VisibilityFollowsTheTreeAndTheStructurePopsInTheFrameAfterOpening) {
    UnlockFixture f;
    Point bridge = f.AddPoint("Bridge", f.root.manager, {{ResourceType::Wood, 20, 0}}, true);
    Point island = f.AddPoint("Island", bridge.manager, {{ResourceType::Wood, 5, 0}}, true);
    Point hub = f.AddPoint("Hub", island.manager, {}, true);
    hub.manager->itemUnlocked = true;  // open in the scene, but under a closed parent
    f.Frames(1);
    f.Give(ResourceType::Wood, 100);
    const std::vector<GameObject*> expectedBridge{bridge.blocker, bridge.marker, bridge.price};
    for (GameObject* go : expectedBridge) EXPECT_TRUE(Shown(go)) << go->name;
    EXPECT_FALSE(Shown(bridge.structure));
    // Under a closed parent the marker, price and structure are hidden, but the blocker remains,
    // so the way stays shut.
    for (GameObject* go : {island.marker, island.price, island.structure, hub.structure})
        EXPECT_FALSE(Shown(go)) << go->name;
    EXPECT_TRUE(Shown(island.blocker));
    EXPECT_EQ(bridge.Label(ResourceType::Wood), "20");

    bridge.Enter();
    f.Frames(7);
    // Stops in the frame in which the point opens, so the checks below see that frame and not the
    // next. A price of 20 takes 20 single units; the limit keeps a failing test from hanging.
    for (int i = 0; i < 20 && !bridge.manager->itemUnlocked; ++i) f.Frames(1);
    ASSERT_TRUE(bridge.manager->itemUnlocked);
    EXPECT_FALSE(bridge.manager->IsPaying());
    EXPECT_EQ((*bridge.manager->resourcePrices)[0].paid, 0) << "paid amounts return to 0";
    EXPECT_EQ(bridge.Label(ResourceType::Wood), "20");
    EXPECT_EQ(bridge.fill->fillValue, 0.0f);
    EXPECT_TRUE(Shown(bridge.marker)) << "as it was, for the frame of opening";

    f.Frames(1);
    EXPECT_TRUE(bridge.manager->IsRevealed());
    EXPECT_FALSE(Shown(bridge.marker));
    EXPECT_FALSE(Shown(bridge.price));
    EXPECT_FALSE(Shown(bridge.blocker));
    EXPECT_TRUE(Shown(bridge.structure));
    EXPECT_LT(bridge.structure->transform().localScale().x, 0.5f) << "pops in from nothing";
    EXPECT_TRUE(Shown(island.marker)) << "the child is offered";
    f.Frames(3);
    EXPECT_FLOAT_EQ(bridge.structure->transform().localScale().x, 1.0f);

    island.Enter();
    f.Frames(14);
    EXPECT_TRUE(island.manager->itemUnlocked);
    f.Frames(1);
    EXPECT_TRUE(hub.manager->IsRevealed()) << "marked open in the scene: revealed once its parent opens";
    EXPECT_TRUE(Shown(hub.structure));
    f.Frames(10);
    EXPECT_TRUE(Shown(bridge.structure)) << "an opened point stays open";
}

// Opening passes the point's newResource to the pricer, which appends it to its list. The two
// children without a set price get theirs afterwards, so the kind just released can already be
// asked for.
TEST(UnlockManager, OpeningReleasesItsResourceToThePricerAndThePriceOfTheNextPoint) {
    UnlockFixture f;
    Point bridge = f.AddPoint("Bridge", f.root.manager, {{ResourceType::Wood, 1, 0}}, true);
    Point island = f.AddPoint("Island", bridge.manager, {{ResourceType::Pearls, 999, 0}}, false);
    Point forge = f.AddPoint("Forge", bridge.manager, {}, false, UnlockType::plankForge);
    f.Frames(1);
    f.Give(ResourceType::Wood, 1);
    EXPECT_EQ(f.pricer->SetResource(), 1);
    bridge.Enter();
    f.Frames(8);
    ASSERT_TRUE(bridge.manager->itemUnlocked);
    EXPECT_EQ(f.pricer->availableResources, (std::vector<std::string>{"Stone", "Copper"}));
    f.Frames(2);
    // Both children priced in one frame, one after the other; Copper was queued, so the first takes it.
    ASSERT_EQ(island.manager->resourcePrices->size(), 1u);
    EXPECT_EQ((*island.manager->resourcePrices)[0].resourceType, ResourceType::Copper);
    EXPECT_EQ((*island.manager->resourcePrices)[0].price, 300);
    ASSERT_EQ(forge.manager->resourcePrices->size(), 1u);
    EXPECT_EQ((*forge.manager->resourcePrices)[0].price, 315);
    EXPECT_TRUE(island.manager->priceSet);
    EXPECT_EQ(island.Label(ResourceType::Copper), "300");
    EXPECT_EQ(island.Row(ResourceType::Pearls), nullptr) << "the scene's rows were replaced";
    // Compares pointers, not contents: the unlock data must refer to the same list the manager
    // uses, so that the pricer's new rows show up in it.
    EXPECT_EQ(island.manager->GetUnlockData()->resourcePrices, island.manager->resourcePrices);
}

// Without a pricer the scene's rows are charged as they stand although priceSet is false, so 2 of
// the 5 Wood are taken. Errors are counted over all eleven frames to show that the message does
// not repeat.
TEST(UnlockManager, WithoutAPricerScenePricesStayAndOneErrorIsLogged) {
    UnlockFixture f(false);
    LogCapture log;
    Point bridge = f.AddPoint("Bridge", f.root.manager, {{ResourceType::Wood, 2, 0}}, false);
    f.Frames(1);
    f.Give(ResourceType::Wood, 5);
    bridge.Enter();
    f.Frames(10);
    EXPECT_TRUE(bridge.manager->itemUnlocked);
    EXPECT_EQ(f.Held(ResourceType::Wood), 3);
    int errors = 0;
    for (const LogLine& l : log.Lines()) errors += l.level == LogLevel::Error;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(log.ContainsSubstring("No ResourcePriceManager in the scene for Bridge"));
}

TEST(UnlockManager, RuntimeIdsOrphansAndBrokenRowTemplatesAreReported) {
    UnlockFixture f;
    LogCapture log;
    GameObject& go = f.scene.CreateObject("Nameless");
    // The object is active and has no id, so Awake runs inside AddComponent and the warning is
    // there before any frame. AddPoint() would not do here, because it fills in the id first.
    go.AddComponent<UnlockManager>();
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::regex id("\\[UniqueID\\] Assigned runtime ID to Nameless: "
                        "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    EXPECT_TRUE(std::regex_match(log.Lines()[0].text, id)) << log.Lines()[0].text;
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);

    GameObject& bare = f.scene.CreateTemplate("BareRow");
    Point broken = f.AddPoint("Broken", f.root.manager, {{ResourceType::Wood, 3, 0}}, true);
    // Swapped before the first frame, when the rows are built. BareRow has neither image nor
    // label, so its copy cannot serve as a row, but the price list is unaffected.
    broken.manager->resourcePricePrefab = &bare;
    log.Clear();
    f.Frames(1);
    f.Give(ResourceType::Wood, 10);
    EXPECT_TRUE(log.Contains("Parent Manager for Nameless not Set."));
    EXPECT_TRUE(log.Contains("Missing Icon or PriceText in prefab for Wood"));
    EXPECT_EQ(broken.price->transform().childCount(), 1) << "the copy stays, unregistered";
    broken.Enter();
    f.Frames(10);
    EXPECT_TRUE(broken.manager->itemUnlocked) << "its kind is still charged";
    EXPECT_EQ(f.Held(ResourceType::Wood), 7);
}

// Bridges and small islands mark the unlock goals of the current main quest only; every other
// kind marks them in every main quest. Either way the side quests hear of the opening and the
// pools grow by the point's resource (unless exempted) and enemy kind.
TEST(UnlockManager, OpeningReportsToTheQuestsByTheKindOfStructure) {
    struct Case {
        UnlockType type;
        ResourceType released;
        bool everyQuest;
        bool resourceJoinsThePool;  // Copper is on the quest controller's exempted list
    };
    const Case cases[] = {
        {UnlockType::Bridge, ResourceType::Stone, false, true},
        {UnlockType::smallIsland, ResourceType::Stone, false, true},
        {UnlockType::plankForge, ResourceType::Copper, true, false},
        {UnlockType::redGemDungeon, ResourceType::Pearls, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.type));
        UnlockFixture f;
        GameObject& go = f.scene.CreateObject("Quests");
        go.SetActive(false);
        QuestManager& quests = go.AddComponent<QuestManager>();
        Quest current, later;
        current.questName = "Current";
        current.objectives.resize(1);
        current.objectives[0].resourceGoals.push_back({ResourceType::Pearls, 1000, 0});  // keeps it current
        current.objectives[0].unlockGoals.push_back({c.type, false});
        later.questName = "Later";
        later.objectives.resize(1);
        later.objectives[0].unlockGoals.push_back({c.type, false});
        quests.mainQuests = {current, later};
        quests.maxActiveSideQuests = 2;
        go.SetActive(true);

        Point p = f.AddPoint("Point", f.root.manager, {{ResourceType::Wood, 1, 0}}, true, c.type);
        p.manager->newResource = c.released;
        p.manager->enemyType = EnemyType::Beholder;
        f.Frames(1);
        // The two side quests already active are overwritten in place through their pointers, so
        // the manager works with the new contents. The first wants this kind of structure and the
        // second another kind, so only the first may progress.
        const auto& side = quests.activeQuests();
        ASSERT_EQ(side.size(), 2u);
        *side[0] = SideQuest{};
        side[0]->objectiveType = ObjectiveType::Unlock;
        side[0]->unlockType = c.type;
        *side[1] = SideQuest{};
        side[1]->objectiveType = ObjectiveType::Unlock;
        side[1]->unlockType = UnlockType::winterIsland;
        const size_t poolBefore = quests._availableResources.size();

        f.Give(ResourceType::Wood, 1);
        p.Enter();
        f.Frames(8);
        ASSERT_TRUE(p.manager->itemUnlocked);
        EXPECT_EQ(side[0]->currentProgress, 1);
        EXPECT_EQ(side[1]->currentProgress, 0);
        EXPECT_TRUE(quests.mainQuests[0].objectives[0].unlockGoals[0].isUnlocked);
        EXPECT_EQ(quests.mainQuests[1].objectives[0].unlockGoals[0].isUnlocked, c.everyQuest);
        EXPECT_EQ(quests.currentQuest(), &quests.mainQuests[0]);
        const auto& pool = quests._availableResources;
        EXPECT_EQ(std::count(pool.begin(), pool.end(), c.released), c.resourceJoinsThePool ? 1 : 0);
        EXPECT_EQ(pool.size(), poolBefore + (c.resourceJoinsThePool ? 1 : 0));
        const auto& enemies = quests._availableEnemies;
        EXPECT_EQ(std::count(enemies.begin(), enemies.end(), EnemyType::Beholder), 1);
        // Stone is in the pricer's list from the start, so a count of 1 means it was not added
        // twice. Copper shows that the quest exemption does not hold for the pricer.
        const auto& priced = f.pricer->availableResources;
        EXPECT_EQ(std::count(priced.begin(), priced.end(), std::string(EnumName(c.released))), 1)
            << "the pricer takes every released kind";
    }
}

// The one-second wait is game time, so a frozen game (the bar event) holds it; once the wait is
// over, payment goes on frame by frame whatever the time scale.
TEST(UnlockManager, AFrozenGameHoldsTheWaitButNotThePayment) {
    UnlockFixture f;
    Point p = f.AddPoint("Bridge", f.root.manager, {{ResourceType::Wood, 300, 0}}, true);
    f.Frames(1);
    f.Give(ResourceType::Wood, 1000);
    p.Enter();
    f.Frames(4);
    f.scene.GetTime().timeScale = 0;
    f.Frames(20);
    // Four frames took half a second off the wait; the twenty frozen ones must take nothing more.
    EXPECT_EQ(p.manager->Delay(), 0.5f);
    EXPECT_EQ(f.Held(ResourceType::Wood), 1000);
    f.scene.GetTime().timeScale = 1;
    // The other half second is used up here, and the fourth frame already pays the first 15.
    f.Frames(4);
    EXPECT_EQ(f.Held(ResourceType::Wood), 1000 - 15);
    f.scene.GetTime().timeScale = 0;
    f.Frames(2);
    EXPECT_EQ(f.Held(ResourceType::Wood), 1000 - 15 - 14 - 13);
}
