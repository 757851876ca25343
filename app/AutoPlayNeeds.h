#pragma once
// What the autoplay bot is saving up for, read from the game's own components each time it
// decides: every unlock point on offer, every revealed upgrade hub and the current main quest's
// resource goals. Each wish knows what it still lacks; the bot works on the one whose lack takes
// the least work, among those it can gather for (a revealed forge turns what it can gather, wood
// or stone, into what it cannot, planks or refined stone).
#include <map>
#include <vector>

#include "DependencyClasses.h"
#include "platform/core/Object.h"

class UnlockManager;
class UpgradeManager;
class ExchangeForge;
class ResourceSystem;

namespace isles {

class SceneContext;

struct AutoPlayWish {
    enum class Kind { Unlock, Upgrade, Quest };
    Kind kind = Kind::Quest;
    UnlockManager* point = nullptr;
    UpgradeManager* hub = nullptr;
    std::map<ResourceType, int> lacking;  // beyond what the inventory holds
    std::map<ResourceType, int> cost;     // what it takes from the inventory in all

    int TotalLacking() const;
    bool Affordable() const { return kind != Kind::Quest && TotalLacking() == 0; }
};

class AutoPlayNeeds {
public:
    static constexpr int kBatch = 20;

    // `gatherable`: the kinds some node the tools can break or some enemy the sword can beat
    // pays out; `fromNodes`: those the nodes pay (a main quest counts only what is gathered);
    // `upgrades`: the hubs worth saving for (a level the world or a main quest asks for).
    void Read(SceneContext& scene, const ResourceSystem& inventory, const std::vector<ResourceType>& gatherable,
              const std::vector<ResourceType>& fromNodes, const std::vector<UpgradeType>& upgrades);

    const std::vector<AutoPlayWish>& Wishes() const { return wishes_; }
    // The reachable wish whose lack takes the least work: affordable ones first, quests last
    // among equals.
    const AutoPlayWish* Next() const;
    // What gathering `wish.lacking` takes, in units gathered at nodes: a forge's product costs its
    // rate in source units, and a kind only enemies pay costs kRewardWork a unit (a kill pays
    // about as much as a minute's gathering pays a third of). Counting plain units instead made
    // a point priced in thousands of ore wait for hours behind points priced in a few hundred
    // forged bars that took far longer to make.
    double Work(const AutoPlayWish& wish) const;
    static constexpr double kRewardWork = 3;
    static constexpr double kUpgradeWeight = 0.5;
    // The kinds to gather for that wish; what a forge makes counts as its source kind, and as
    // itself too where a foe pays it.
    std::vector<ResourceType> Wanted() const;

    struct Purchase {
        ExchangeForge* forge = nullptr;
        int units = 0;
    };
    // Units of a forge's product the next wish lacks that spare source units can buy now, when
    // they make a batch worth the walk; no forge when there is none.
    Purchase NextPurchase(const ResourceSystem& inventory) const;

    // A point opening a bridge or small island counts towards the current main quest only, so
    // the bot leaves it closed while a later main quest still waits for that kind of opening.
    static bool WorthOpeningNow(const UnlockManager& point);

private:
    bool Reachable(const AutoPlayWish& wish) const;
    // The revealed forge that makes `type` from something the tools can gather.
    const ExchangeForge* MakerOf(ResourceType type) const;
    void AddWish(AutoPlayWish wish, const ResourceSystem& inventory);

    std::vector<AutoPlayWish> wishes_;
    std::vector<ResourceType> gatherable_;
    std::vector<ResourceType> fromNodes_;
    std::vector<ExchangeForge*> forges_;
};

}  // namespace isles
