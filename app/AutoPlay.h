#pragma once
// The autoplay bot: plays the game through the same controls a player has. Each frame, before
// the scene's tick, it reads the scene through the game's own components and sets the on-screen
// joystick's axes and clicks buttons through the UI: it walks to the nearest living rock, tree
// or enemy its tools can hurt (the avatar's target finder then swings; by a spent node the next
// wish needs that grows back sooner than the walk to another, it waits), stands in an unlock
// point's zone once the inventory covers the price, walks to a hub or forge and presses its
// button when it can pay, presses the bar event's button while the marker is in the zone,
// claims finished side quests, turns on a foe it can beat that strikes it, and while its health
// is low keeps out of every foe's reach (working at the nodes there). It draws its
// few random choices from its own seeded source, so a seed gives the same run. With
// ISLES_BOT_TRACE set it writes each change of goal (with where the player stands and what the
// next wish lacks) and each goal it gives up to stderr, for reading what it did in a slow stretch.
#include <cstdint>
#include <map>
#include <vector>

#include "app/AutoPlayNeeds.h"
#include "app/AutoPlayRoute.h"
#include "platform/core/Object.h"
#include "platform/util/Random.h"

class DestructibleObject;
class Player;

namespace isles {

class GameObject;
class Scene;

struct AutoPlayCounts {
    int barPresses = 0;
    int upgrades = 0;
    int exchanges = 0;
    int claims = 0;
    int unlockVisits = 0;
    int givenUp = 0;  // goals dropped for lack of headway
    int deaths = 0;   // times the player fell and woke at the start
};

class AutoPlay {
public:
    static constexpr float kDecideSeconds = 0.5f;
    static constexpr float kGoalSeconds = 60;    // then it is given up, whatever it was
    static constexpr float kLowHealth = 0.35f;   // of the maximum: keep away
    static constexpr float kRestedHealth = 0.8f; // back to work
    static constexpr float kUselessPenalty = 1000; // metres: what nothing asks for comes last
    static constexpr float kSidestepSeconds = 2;
    static constexpr float kSafeMargin = 2;  // metres beyond a foe's reach to rest at

    explicit AutoPlay(uint64_t seed) : random_(seed) {}
    // Sets this frame's input; call it before the scene's tick.
    void Step(Scene& scene);
    const AutoPlayCounts& Counts() const { return counts_; }

private:
    enum class Task { None, Gather, Fight, Unlock, Upgrade, Exchange, Rest, Wander };
    struct Goal {
        Task task = Task::None;
        Ref<GameObject> target;
        Vec3 where{};
        float arrive = 1;
        double since = 0;
        bool defend = false;  // a fight with the foe that struck the player
        bool regrow = false;  // waiting by a spent node that grows back sooner than a walk on
    };

    void PressBar(Scene& scene, Player& player);
    void ClaimSideQuests(Scene& scene, double now);
    void Decide(Scene& scene, Player& player, double now);
    // Turns on the beatable foe that is striking the player; false when there is none.
    bool FightBack(Scene& scene, Player& player, double now);
    bool PickShopping(Scene& scene, Player& player, const ResourceSystem& inventory, double now);
    // The node or foe to go for next; with `safeOnly` only nodes out of every living foe's reach.
    bool PickTarget(Scene& scene, Player& player, double now, bool safeOnly = false);
    Vec2 Act(Scene& scene, Player& player, double now);
    // Where to get back health: out of every living foe's reach, a short walk away; the spot
    // chosen before (`keep`) while it is still out of reach.
    Vec3 SafeSpot(Scene& scene, Player& player, bool keep) const;
    bool GoalDone(Player& player) const;
    void SetGoal(Task task, GameObject* target, Vec3 where, float arrive, double now);
    void GiveUp(double now);
    // A few steps in a random direction, kept to for kSidestepSeconds before the next decision.
    void Sidestep(Scene& scene, Player& player, double now);
    bool Shunned(const GameObject* go, double now) const;
    // The kinds living nodes the tools can break pay, and (with `enemies`) the beatable enemies too.
    std::vector<ResourceType> Gatherable(Scene& scene, Player& player, bool enemies = true) const;
    std::vector<UpgradeType> WantedUpgrades(Scene& scene, Player& player) const;

    Random random_;
    AutoPlayRoute route_;
    AutoPlayNeeds needs_;
    AutoPlayCounts counts_;
    Goal goal_;
    Vec3 at_{};  // where the player stood this frame
    float lastHp_ = 0;  // the player's health at the last decision
    double nextDecision_ = 0;
    double nextMenuClick_ = 0;
    double nextNudge_ = 0;
    double sidestepUntil_ = 0;
    bool pressedThisEvent_ = false;
    bool resting_ = false;
    bool menuOpenedByBot_ = false;
    std::vector<std::pair<Ref<GameObject>, double>> shunned_;  // given up on until then
    std::map<const DestructibleObject*, double> spentSince_;  // nodes seen broken, and since when
};

}  // namespace isles
