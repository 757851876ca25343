/*
 * Checks how a token's payment travels from the configured range to the inventory, the quests and
 * the icon that floats near the player. Each grant test builds a small scene, makes tokens, calls
 * AdjustResource and reads the results straight away. The range sits on the manager and the
 * doubling on the player's Awakening, so both must be in place before a token pays. The last test
 * needs none of this and checks label texts alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "AddResource.h"
#include "Awakening.h"
#include "FloatingCoin.h"
#include "FloatingText.h"
#include "GameManager.h"
#include "IconRegistryRig.h"
#include "PlayerManager.h"
#include "QuestManager.h"
#include "ResourceSystem.h"
#include "ResourceUIManager.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/util/Log.h"

using namespace isles;

namespace {

// The player (with its Awakening) at (2, 1, 3), a grant range, an inventory, a registry with a
// Wood icon only, and a floating-icon template; tokens are made on demand.
struct GrantFixture {
    Scene scene{11};
    GameObject* player = nullptr;
    Awakening* awakening = nullptr;
    GameManager* manager = nullptr;
    ResourceSystem* inventory = nullptr;
    GameObject* coinTemplate = nullptr;

    // The holder is switched off while its player is filled in, so the component never becomes
    // active with a null player. The closing Tick gives the new components one frame before a test
    // pays anything.
    GrantFixture(int minIncrement, int maxIncrement) {
        player = &scene.CreateObject("Player");
        player->transform().SetPosition({2, 1, 3});
        awakening = &player->AddComponent<Awakening>();
        GameObject& holder = scene.CreateObject("PlayerManager");
        holder.SetActive(false);
        holder.AddComponent<PlayerManager>().player = player;
        holder.SetActive(true);
        manager = &scene.CreateObject("GameManager").AddComponent<GameManager>();
        manager->minResourceIncrement = minIncrement;
        manager->maxResourceIncrement = maxIncrement;
        inventory = &scene.CreateObject("Inventory").AddComponent<ResourceSystem>();
        AddIconRegistry(scene, {ResourceType::Wood});
        BuildCoinTemplate();
        scene.Tick(0.125f);
    }

    // The token stays inactive until its type and icon template are set, so it is complete when it
    // wakes. The scene owns it; the reference is for immediate use.
    AddResource& Token(ResourceType type) {
        GameObject& go = scene.CreateObject("Token");
        go.SetActive(false);
        AddResource& grant = go.AddComponent<AddResource>();
        grant.type = type;
        grant.floating_Resource = coinTemplate;
        go.SetActive(true);
        return grant;
    }

    // The template carries a FloatingCoin too but does not turn up in this search, which is why
    // one payment gives a list of exactly one.
    std::vector<GameObject*> FloatingIcons() {
        std::vector<GameObject*> out;
        for (FloatingCoin* c : FindObjectsOfType<FloatingCoin>(scene)) out.push_back(&c->gameObject());
        return out;
    }

private:
    void BuildCoinTemplate() {
        coinTemplate = &scene.CreateTemplate("FloatingResource");
        FloatingCoin& coin = coinTemplate->AddComponent<FloatingCoin>();
        coin.resourceIcon = &scene.CreateTemplate("Icon", &coinTemplate->transform()).AddComponent<Image>();
        // A non-empty start value lets a test tell a picture that was deliberately blanked from
        // one that was never touched.
        coin.resourceIcon->sprite = "Placeholder";
        coin.floatingText = &scene.CreateTemplate("Text", &coinTemplate->transform()).AddComponent<TextLabel>();
    }
};

// Writes down what the main quest's first resource goal held each time a side quest moved.
class MainGoalWatch : public Component {
    ISLES_COMPONENT(MainGoalWatch)
public:
    QuestManager* quests = nullptr;
    std::vector<int> seen;
    void Moved(std::shared_ptr<SideQuest>) {
        // Reads the goal at the moment of the event, not afterwards, so the recorded values show
        // which report came first. `quests` must be set before subscribing.
        seen.push_back(quests->mainQuests[0].objectives[0].resourceGoals[0].currentAmount);
    }
};

// Collects the distinct amounts paid, each measured as the change in the Stone count, so earlier
// payments do not matter. Sixty draws from three possible values leave practically no chance of
// missing one.
std::set<int> PaidAmounts(GrantFixture& f, int tokens) {
    std::set<int> seen;
    for (int i = 0; i < tokens; ++i) {
        int before = f.inventory->GetResourceAmount(ResourceType::Stone);
        f.Token(ResourceType::Stone).AdjustResource();
        seen.insert(f.inventory->GetResourceAmount(ResourceType::Stone) - before);
    }
    return seen;
}

TEST(AddResource, TokensPayFromTheRangeMaximumExcludedAndDoubleWhileAwakened) {
    GrantFixture f(1, 4);
    EXPECT_EQ(PaidAmounts(f, 60), (std::set<int>{1, 2, 3}));
    f.awakening->Awaken();
    f.scene.Tick(0.125f);  // the multiplier follows on the next frame
    EXPECT_EQ(PaidAmounts(f, 60), (std::set<int>{2, 4, 6}));
}

// With an excluded maximum, 5 to 5 would be an empty range; it must pay 5 all the same, and 0 to 0
// must pay nothing.
TEST(AddResource, EqualOrZeroBoundsPayExactlyTheLowerBound) {
    for (int bound : {0, 5}) {
        GrantFixture f(bound, bound);
        EXPECT_EQ(PaidAmounts(f, 5), (std::set<int>{bound}));
    }
}

TEST(AddResource, APaymentShowsItsAmountAboveAndAroundThePlayerForOneAndAHalfSeconds) {
    GrantFixture f(3, 3);
    f.Token(ResourceType::Wood).AdjustResource();
    EXPECT_EQ(f.inventory->GetResourceAmount(ResourceType::Wood), 3);
    auto icons = f.FloatingIcons();
    ASSERT_EQ(icons.size(), 1u);
    GameObject& icon = *icons[0];
    FloatingCoin& coin = *icon.GetComponent<FloatingCoin>();
    EXPECT_EQ(coin.floatingText->text, "+3");
    EXPECT_EQ(coin.resourceIcon->sprite, "WoodSprite");
    Vec3 p = icon.transform().position();
    // Horizontal distance from the player at (2, 1, 3): the icon lands in a ring 0.3 to 0.75 wide
    // around it, and its height of 3.5 is 2.5 above the player.
    float r = std::hypot(p.x - 2, p.z - 3);
    EXPECT_FLOAT_EQ(p.y, 3.5f);
    EXPECT_GE(r, 0.3f - 1e-5f);
    EXPECT_LE(r, 0.75f + 1e-5f);
    EXPECT_EQ(icon.transform().rotation(), Quat{});

    Ref<GameObject> handle(&icon);
    // Eleven frames make 1.375 s, so the icon is still there; the twelfth reaches 1.5 s and
    // removes it. From then on `icon` and `coin` dangle, and only the handle may be asked.
    for (int i = 0; i < 11; ++i) f.scene.Tick(0.125f);
    EXPECT_TRUE(handle);
    f.scene.Tick(0.125f);
    EXPECT_FALSE(handle);
}

TEST(AddResource, APaymentReachesTheQuestsAsAGatherReportAndAMainQuestGrant) {
    GrantFixture f(3, 3);
    GameObject& go = f.scene.CreateObject("Quests");
    go.SetActive(false);
    QuestManager& quests = go.AddComponent<QuestManager>();
    Quest wood;
    wood.questName = "Wood";
    wood.objectives.push_back({});
    wood.objectives[0].resourceGoals.push_back({ResourceType::Wood, 10, 0});
    quests.mainQuests = {wood};
    // With Wood as the sole resource to draw from, every gathering side quest asks for Wood, so a
    // single Wood token must move them all.
    quests._availableResources = {ResourceType::Wood};
    go.SetActive(true);
    f.scene.Tick(0.125f);
    int gatherQuests = 0;
    for (auto& q : quests.activeQuests()) gatherQuests += q->objectiveType == ObjectiveType::Gather;
    ASSERT_GT(gatherQuests, 0) << "this seed draws at least one gathering side quest";

    auto& watch = f.scene.CreateObject("Watch").AddComponent<MainGoalWatch>();
    watch.quests = &quests;
    // Subscribed after the quests are drawn and just before the payment, so the first entry seen
    // belongs to this token.
    quests.OnQuestProgressUpdated.Add(watch, &MainGoalWatch::Moved);

    f.Token(ResourceType::Wood).AdjustResource();
    EXPECT_EQ(quests.mainQuests[0].objectives[0].resourceGoals[0].currentAmount, 3);
    // The gather report comes first: the side quests move while the main goal still reads 0.
    ASSERT_FALSE(watch.seen.empty());
    EXPECT_EQ(watch.seen.front(), 0);
    for (auto& q : quests.activeQuests()) {
        if (q->objectiveType == ObjectiveType::Gather) {
            EXPECT_EQ(q->currentProgress, 3) << q->title;
        }
    }
}

TEST(AddResource, AResourceWithoutAnIconLeavesThePictureBlankButShowsTheAmount) {
    GrantFixture f(2, 2);
    f.Token(ResourceType::Pearls).AdjustResource();
    FloatingCoin& coin = *f.FloatingIcons().at(0)->GetComponent<FloatingCoin>();
    // The template's "Placeholder" has to be cleared, or the payment would show a wrong picture.
    EXPECT_EQ(coin.resourceIcon->sprite, "");
    EXPECT_EQ(coin.floatingText->text, "+2");
}

TEST(AddResource, WithoutAGameManagerTheTokenLogsAnErrorAndPaysNothing) {
    GrantFixture f(1, 4);
    f.manager->gameObject().SetActive(false);
    AddResource& token = f.Token(ResourceType::Wood);
    // Capturing starts after the token exists, so the message must come from AdjustResource
    // itself. The empty inventory and icon list show that it gives up before any part of the
    // payment.
    LogCapture log;
    token.AdjustResource();
    EXPECT_TRUE(log.ContainsSubstring("no GameManager in the scene"));
    EXPECT_EQ(f.inventory->GetResourceAmount(ResourceType::Wood), 0);
    EXPECT_TRUE(f.FloatingIcons().empty());
}

TEST(FloatingFeedback, LabelsPrintTheValueAndTheToolName) {
    Scene scene(1);
    GameObject& go = scene.CreateObject("Label");
    FloatingText& text = go.AddComponent<FloatingText>();
    // Both components write to this one label, so each check reads the text left by the call just
    // before it.
    text.floatingText = &go.AddComponent<TextLabel>();
    text.Initialize(3, ToolType::Axe);
    EXPECT_EQ(text.floatingText->text, "Level 3 Axe Needed");
    text.Initialize(2, ToolType::Pickaxe);
    EXPECT_EQ(text.floatingText->text, "Level 2 Pickaxe Needed");

    FloatingCoin& coin = go.AddComponent<FloatingCoin>();
    coin.floatingText = text.floatingText;
    coin.ShowDamage(7.4f);
    EXPECT_EQ(coin.floatingText->text, "7");
}

}  // namespace
