/*
 * Lists what the scene offers to buy or gather for as wishes and picks the one that takes the
 * least work. Read rebuilds the picture: forges first, then wishes for unlock points on offer,
 * chosen upgrade hubs and the current quest, with AddWish working out what is lacking. Next ranks
 * the wishes afresh when called, and Wanted and NextPurchase both start from its answer, so they
 * agree until the next Read. Points, hubs and forges are kept as raw pointers, so Read has to run
 * again once those objects may have gone.
 */
#include "app/AutoPlayNeeds.h"

#include <algorithm>

#include "ExchangeForge.h"
#include "QuestManager.h"
#include "ResourceExchangeManager.h"
#include "ResourceSystem.h"
#include "UnlockManager.h"
#include "UpgradeManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneContext.h"

namespace isles {

// AddWish stores positive amounts alone, so a sum of zero means that nothing is lacking.
int AutoPlayWish::TotalLacking() const {
    int total = 0;
    for (auto& [type, n] : lacking) total += n;
    return total;
}

static bool Has(const std::vector<ResourceType>& list, ResourceType type) {
    return std::find(list.begin(), list.end(), type) != list.end();
}

static bool Offered(const UnlockManager& point) {
    return !point.itemUnlocked && point.priceSet && point.unlockPoint && point.unlockPoint->activeInHierarchy();
}

// The nearest later quest with a locked goal of this kind settles the answer. With quest 2 current
// and the next locked Bridge goal in quest 4, a Bridge point is refused, but it is accepted if
// quest 2 holds such a goal as well.
bool AutoPlayNeeds::WorthOpeningNow(const UnlockManager& point) {
    if (point.unlockType != UnlockType::Bridge && point.unlockType != UnlockType::smallIsland) return true;
    QuestManager* quests = QuestManager::Instance(point.scene());
    if (!quests || quests->completed()) return true;
    const int current = quests->currentMainQuestIndex();
    for (int i = current + 1; i < static_cast<int>(quests->mainQuests.size()); ++i)
        for (const Objective& o : quests->mainQuests[i].objectives)
            for (const UnlockGoal& g : o.unlockGoals)
                if (g.unlockType == point.unlockType && !g.isUnlocked) {
                    // A goal of the current quest takes this opening first.
                    for (const Objective& now : quests->mainQuests[current].objectives)
                        for (const UnlockGoal& c : now.unlockGoals)
                            if (c.unlockType == point.unlockType && !c.isUnlocked) return true;
                    return false;
                }
    return true;
}

void AutoPlayNeeds::AddWish(AutoPlayWish wish, const ResourceSystem& inventory) {
    // Stock does not reduce what a quest lacks: a cost of 50 with 30 held leaves 20 lacking for an
    // unlock or upgrade, and 50 for a quest.
    for (auto& [type, n] : wish.cost) {
        int missing = n - (wish.kind == AutoPlayWish::Kind::Quest ? 0 : inventory.GetResourceAmount(type));
        if (missing > 0) wish.lacking[type] = missing;
    }
    wishes_.push_back(std::move(wish));
}

void AutoPlayNeeds::Read(SceneContext& scene, const ResourceSystem& inventory,
                         const std::vector<ResourceType>& gatherable, const std::vector<ResourceType>& fromNodes,
                         const std::vector<UpgradeType>& upgrades) {
    wishes_.clear();
    gatherable_ = gatherable;
    fromNodes_ = fromNodes;
    forges_.clear();
    // NextPurchase divides by exchangeRate and Work follows exchangeManager() without a null
    // check, so both rely on this filter for a panel and a rate of at least 1.
    for (ExchangeForge* forge : FindObjectsOfType<ExchangeForge>(scene))
        if (ResourceExchangeManager* panel = forge->exchangeManager(); panel && panel->exchangeRate >= 1)
            forges_.push_back(forge);

    for (UnlockManager* point : FindObjectsOfType<UnlockManager>(scene)) {
        if (!Offered(*point) || !WorthOpeningNow(*point)) continue;
        AutoPlayWish wish;
        wish.kind = AutoPlayWish::Kind::Unlock;
        wish.point = point;
        // Rows of the same kind add up, and what is already paid comes off: a price of 100 with 40
        // paid costs 60. A point with nothing left to pay makes no wish.
        for (const ResourcePrice& row : *point->resourcePrices)
            if (row.price > row.paid) wish.cost[row.resourceType] += row.price - row.paid;
        if (!wish.cost.empty()) AddWish(std::move(wish), inventory);
    }
    for (UpgradeManager* hub : FindObjectsOfType<UpgradeManager>(scene)) {
        if (std::find(upgrades.begin(), upgrades.end(), hub->upgradeType) == upgrades.end()) continue;
        AutoPlayWish wish;
        wish.kind = AutoPlayWish::Kind::Upgrade;
        wish.hub = hub;
        for (const UpgradeRequirement& r : hub->upgradeRequirements) wish.cost[r.resourceType] += r.amountRequired;
        AddWish(std::move(wish), inventory);
    }
    if (QuestManager* quests = QuestManager::Instance(scene); quests && quests->currentQuest()) {
        AutoPlayWish wish;
        for (const Objective& o : quests->currentQuest()->objectives)
            for (const ResourceGoal& g : o.resourceGoals)
                if (g.targetAmount > g.currentAmount) wish.cost[g.resourceType] += g.targetAmount - g.currentAmount;
        if (!wish.cost.empty()) AddWish(std::move(wish), inventory);
    }
}

const ExchangeForge* AutoPlayNeeds::MakerOf(ResourceType type) const {
    // Looks one forge step back at most: the source must itself be gatherable, so a product made
    // from another forge's product alone finds no maker. The first match wins.
    for (const ExchangeForge* forge : forges_)
        if (forge->targetResourceType == type && Has(gatherable_, forge->sourceResourceType)) return forge;
    return nullptr;
}

bool AutoPlayNeeds::Reachable(const AutoPlayWish& wish) const {
    for (auto& [type, n] : wish.lacking) {
        // A main quest's resource goal counts gathered tokens only: rewards and forges do not help.
        if (wish.kind == AutoPlayWish::Kind::Quest ? !Has(fromNodes_, type) : !Has(gatherable_, type) && !MakerOf(type))
            return false;
    }
    return true;
}

double AutoPlayNeeds::Work(const AutoPlayWish& wish) const {
    // Ten units lacking cost 10 from nodes. From a forge with rate 4 they cost 40, or 120 when no
    // node pays the source; as a foe's drop with no forge, 30. The cast keeps a large amount times
    // the rate from overflowing an int.
    double work = 0;
    for (auto& [type, n] : wish.lacking) {
        if (Has(fromNodes_, type))
            work += n;
        else if (const ExchangeForge* maker = MakerOf(type))
            work += static_cast<double>(n) * maker->exchangeManager()->exchangeRate *
                    (Has(fromNodes_, maker->sourceResourceType) ? 1 : kRewardWork);
        else
            work += n * kRewardWork;
    }
    return work;
}

const AutoPlayWish* AutoPlayNeeds::Next() const {
    const AutoPlayWish* best = nullptr;
    // Tuples compare from the left and false sorts before true. An upgrade of 300 work ranks as
    // 150 and beats an unlock of 200. Affordable wishes all have zero work, so the earliest in the
    // list wins, points before hubs.
    auto rank = [this](const AutoPlayWish& w) {
        // Affordable wishes come first, then whatever takes least work; a quest loses ties.
        // A tool level the world or the quest asks for opens nodes, foes and quests at once: it
        // goes before an opening that takes up to twice its work.
        double work = Work(w) * (w.kind == AutoPlayWish::Kind::Upgrade ? kUpgradeWeight : 1);
        return std::make_tuple(!w.Affordable(), work, w.kind == AutoPlayWish::Kind::Quest);
    };
    for (const AutoPlayWish& w : wishes_)
        if (Reachable(w) && (!best || rank(w) < rank(*best))) best = &w;
    return best;
}

std::vector<ResourceType> AutoPlayNeeds::Wanted() const {
    std::vector<ResourceType> out;
    const AutoPlayWish* next = Next();
    if (!next) return out;
    auto add = [&out](ResourceType type) {
        if (!Has(out, type)) out.push_back(type);
    };
    for (auto& [type, n] : next->lacking) {
        // A forged kind that a foe also pays comes from both: wanting the foe's drop alone left
        // the forge's source unmined while the one foe respawned, for a price of thousands.
        const ExchangeForge* maker = Has(fromNodes_, type) ? nullptr : MakerOf(type);
        if (maker) add(maker->sourceResourceType);
        if (!maker || Has(gatherable_, type)) add(type);
    }
    return out;
}

AutoPlayNeeds::Purchase AutoPlayNeeds::NextPurchase(const ResourceSystem& inventory) const {
    const AutoPlayWish* next = Next();
    if (!next) return {};
    for (ExchangeForge* forge : forges_) {
        auto lacking = next->lacking.find(forge->targetResourceType);
        if (lacking == next->lacking.end()) continue;
        ResourceType source = forge->sourceResourceType;
        auto own = next->cost.find(source);
        int keep = own == next->cost.end() ? 0 : own->second;  // the wish pays some of the source itself
        int spare = inventory.GetResourceAmount(source) - keep;
        // With 30 lacking at rate 4, 100 of the source held and 20 kept, the spare 80 buys 20, a
        // full batch. With 90 held, the spare 70 gives 17 and the purchase waits, though 5 lacking
        // would be bought at once. A negative spare gives no units.
        int units = std::min(lacking->second, std::max(0, spare / forge->exchangeManager()->exchangeRate));
        // A walk to the forge pays for a batch, or for the last few units the wish lacks.
        if (units > 0 && units >= std::min(lacking->second, kBatch)) return {forge, units};
    }
    return {};
}

}  // namespace isles
