#include "app/AutoPlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AddResource.h"
#include "BarQTE.h"
#include "DestructibleObject.h"
#include "Enemy.h"
#include "EnemySpawner.h"
#include "ExchangeForge.h"
#include "GameUI.h"
#include "Player.h"
#include "QuestManager.h"
#include "QuestUI.h"
#include "ResourceExchangeManager.h"
#include "ResourceGathering.h"
#include "ResourceSystem.h"
#include "UnlockManager.h"
#include "UpgradeManager.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/OnScreenJoystick.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/util/PortableMath.h"

namespace isles {

namespace {

float Flat(Vec3 a, Vec3 b) { return Hypot(a.x - b.x, a.z - b.z); }

bool Living(const DestructibleObject& node) { return node.currentHealth() > 0; }

bool Living(const Enemy& enemy) { return enemy.currHP() > 0 && !enemy.IsDestroying(); }

int ToolLevel(const Player& player, DestructibleType type) {
    switch (type) {
        case DestructibleType::Tree: return player.playerData.axeLevel;
        case DestructibleType::Rock: return player.playerData.pickaxeLevel;
        case DestructibleType::Enemy: return player.playerData.swordLevel;
    }
    return 0;
}

const AddResource* TokenGrant(const DestructibleObject& node) {
    return node.resourcePrefab ? node.resourcePrefab->GetComponent<AddResource>() : nullptr;
}

// The panels open with a scale tween; a press waits until a player could see them whole.
bool Open(const GameObject* panel, float fullScale) {
    return panel && panel->activeInHierarchy() && panel->transform().localScale().x >= fullScale * 0.95f;
}

std::vector<Enemy*> LivingFoes(Scene& scene) {
    std::vector<Enemy*> foes;
    for (Enemy* enemy : FindObjectsOfType<Enemy>(scene))
        if (Living(*enemy)) foes.push_back(enemy);
    return foes;
}

// How far a spot lies outside the reach (the detection range) of the nearest of `foes`.
float Clearance(const std::vector<Enemy*>& foes, Vec3 p) {
    float worst = 1e9f;
    for (Enemy* e : foes) worst = std::min(worst, Flat(p, e->transform().position()) - e->detectionRange);
    return worst;
}

// How far a foe the quests ask to defeat is worth walking for, as a factor on its distance: the
// current main quest's foes hold up the game, so they are worth a long walk; a side quest's only
// pays diamonds, so it is taken up as any useful target is, not across the world (0: neither).
float QuestFoeWeight(const SceneContext& scene, EnemyType type) {
    QuestManager* quests = QuestManager::Instance(scene);
    if (!quests) return 0;
    if (const Quest* main = quests->currentQuest())
        for (const Objective& o : main->objectives)
            for (const EnemyGoal& g : o.enemyGoals)
                if (g.enemyType == type && g.currentAmount < g.targetAmount) return 0.25f;
    for (const auto& q : quests->activeQuests())
        if (q->objectiveType == ObjectiveType::Defeat && q->enemyType == type && q->currentProgress < q->targetAmount)
            return 1;
    return 0;
}

// Whether the inventory holds what is left of a point's price.
bool Covered(UnlockManager& point) {
    ResourceSystem* inventory = FindObjectOfType<ResourceSystem>(point.scene());
    if (!inventory || !point.resourcePrices) return false;
    for (const ResourcePrice& row : *point.resourcePrices)
        if (row.price - row.paid > inventory->GetResourceAmount(row.resourceType)) return false;
    return true;
}

}  // namespace

void AutoPlay::Step(Scene& scene) {
    Player* player = FindObjectOfType<Player>(scene);
    OnScreenJoystick* stick = FindObjectOfType<OnScreenJoystick>(scene);
    if (!player || !stick) return;  // the title, or a scene without a character to steer
    const double now = scene.GetTime().time;
    const Vec3 was = at_;
    at_ = player->transform().position();
    // A fall puts the player back at the start in one frame; no walk covers that.
    if (Flat(was, at_) > 5 && Flat(at_, Player::kRespawnPosition) < 1) {
        ++counts_.deaths;
        static const bool trace = std::getenv("ISLES_BOT_TRACE") != nullptr;
        if (trace) std::fprintf(stderr, "bot %.1f dies at %.0f,%.0f\n", now, was.x, was.z);
    }
    if (player->isQTEActive()) {
        stick->SetAxes(0, 0);
        PressBar(scene, *player);
        return;
    }
    pressedThisEvent_ = false;
    ClaimSideQuests(scene, now);
    if (now >= sidestepUntil_ && (now >= nextDecision_ || GoalDone(*player))) Decide(scene, *player, now);
    Vec2 axes = Act(scene, *player, now);
    stick->SetAxes(axes.x, axes.y);
}

// ---- the bar event and the side quests ----

void AutoPlay::PressBar(Scene& scene, Player& player) {
    (void)player;
    GameUI* ui = FindObjectOfType<GameUI>(scene);
    BarQTE* bar = ui ? ui->QTE.barQTE.Get() : nullptr;
    Button* button = ui ? ui->QTE.qteButton.Get() : nullptr;
    if (pressedThisEvent_ || !bar || !button || !bar->marker || !bar->successZone) return;
    auto* marker = bar->marker->GetComponent<UiRect>();
    auto* zone = bar->successZone->GetComponent<UiRect>();
    if (!marker || !zone) return;
    float x = marker->anchoredPosition.x, c = zone->anchoredPosition.x, half = zone->Width() / 2;
    if (x < c - half * 0.8f || x > c + half * 0.8f) return;
    if (auto* ui_ = scene.Service<UiSystem>(); ui_ && ui_->ClickButton(*button)) {
        pressedThisEvent_ = true;
        ++counts_.barPresses;
    }
}

void AutoPlay::ClaimSideQuests(Scene& scene, double now) {
    QuestManager* quests = QuestManager::Instance(scene);
    QuestUI* menu = FindObjectOfType<QuestUI>(scene);
    UiSystem* ui = scene.Service<UiSystem>();
    if (!quests || !menu || !ui || now < nextMenuClick_) return;
    Button* claim = nullptr;
    for (const auto& quest : quests->activeQuests()) {
        GameObject* panel = quest->currentProgress >= quest->targetAmount ? menu->PanelOf(quest->id) : nullptr;
        Transform* part = panel ? panel->transform().Find("Button_Claim") : nullptr;
        Button* b = part ? part->gameObject().GetComponent<Button>() : nullptr;
        if (b && b->interactable) {
            claim = b;
            break;
        }
    }
    GameObject* questMenu = menu->QuestMenu.Get();
    bool open = Open(questMenu, 1);
    if (claim && !open && menu->open) {
        if (ui->ClickButton(*menu->open)) menuOpenedByBot_ = true;
        nextMenuClick_ = now + 0.6;
    } else if (claim && open) {
        if (ui->ClickButton(*claim)) ++counts_.claims;
        nextMenuClick_ = now + 0.3;
    } else if (!claim && open && menuOpenedByBot_ && menu->close) {
        ui->ClickButton(*menu->close);
        menuOpenedByBot_ = false;
        nextMenuClick_ = now + 0.6;
    }
}

// ---- choosing what to do ----

void AutoPlay::SetGoal(Task task, GameObject* target, Vec3 where, float arrive, double now) {
    if (goal_.task != task || goal_.target.Get() != target) {
        static const bool trace = std::getenv("ISLES_BOT_TRACE") != nullptr;
        if (trace)
            std::fprintf(stderr, "bot %.1f task %d %s at %.0f,%.0f from %.0f,%.0f wants %zu\n", now,
                         static_cast<int>(task), target ? target->name.c_str() : "-", where.x, where.z, at_.x, at_.z,
                         needs_.Wanted().size());
        if (trace && needs_.Next())
            for (auto& [type, n] : needs_.Next()->lacking)
                std::fprintf(stderr, "    lacks %s %d (kind %d)\n", std::string(EnumName(type)).c_str(), n,
                             static_cast<int>(needs_.Next()->kind));
        route_.Reset();
        goal_.since = now;
        goal_.defend = false;
        goal_.regrow = false;
    }
    goal_.task = task;
    goal_.target = target;
    goal_.where = where;
    goal_.arrive = arrive;
}

bool AutoPlay::Shunned(const GameObject* go, double now) const {
    for (auto& [ref, until] : shunned_)
        if (ref.Get() == go && now < until) return true;
    return false;
}

void AutoPlay::GiveUp(double now) {
    static const bool trace = std::getenv("ISLES_BOT_TRACE") != nullptr;
    if (trace)
        std::fprintf(stderr, "bot %.1f gives up %d %s (%s)\n", now, static_cast<int>(goal_.task),
                     goal_.target ? goal_.target->name.c_str() : "-", route_.Stuck(now) ? "stuck" : "slow");
    if (goal_.target) shunned_.push_back({goal_.target, now + 20});
    std::erase_if(shunned_, [now](auto& s) { return !s.first || now >= s.second; });
    ++counts_.givenUp;
    goal_ = {};
    route_.Reset();
}

void AutoPlay::Sidestep(Scene& scene, Player& player, double now) {
    // Stuck against a corner that the path runs past (a hub's or a forge's box), the next target
    // in the same direction sticks the same way; a step aside first frees the player.
    Vec3 p = player.transform().position();
    float angle = random_.Range(0.0f, 6.2831853f);
    Vec3 spot{p.x + Cos(angle) * 3, p.y, p.z + Sin(angle) * 3};
    if (auto* nav = scene.Service<NavigationWorld>()) nav->SamplePosition(spot, 3, spot);
    SetGoal(Task::Wander, nullptr, spot, 0.5f, now);
    sidestepUntil_ = now + kSidestepSeconds;
}

bool AutoPlay::GoalDone(Player& player) const {
    (void)player;
    GameObject* target = goal_.target.Get();
    switch (goal_.task) {
        case Task::Gather: {
            auto* node = target ? target->GetComponent<DestructibleObject>() : nullptr;
            return !node || !target->activeInHierarchy() || (!Living(*node) && !goal_.regrow);
        }
        case Task::Fight: {
            auto* enemy = target ? target->GetComponent<Enemy>() : nullptr;
            return !enemy || !target->activeInHierarchy() || !Living(*enemy);
        }
        case Task::Unlock: {
            // Walking to a marker can cross another point's zone, which takes its share of the
            // same kinds: once what is left no longer covers this price, standing at the marker
            // pays nothing more, so the bot goes back to work instead of waiting out the goal.
            auto* point = target ? target->GetComponent<UnlockManager>() : nullptr;
            return !point || point->itemUnlocked || !Covered(*point);
        }
        case Task::Upgrade:
        case Task::Exchange: return !target || !target->activeInHierarchy();
        case Task::None: return true;
        default: return false;
    }
}

std::vector<ResourceType> AutoPlay::Gatherable(Scene& scene, Player& player, bool enemies) const {
    std::vector<ResourceType> out;
    for (DestructibleObject* node : FindObjectsOfType<DestructibleObject>(scene)) {
        const AddResource* grant = TokenGrant(*node);
        if (grant && node->requiredLevel <= ToolLevel(player, node->type) &&
            std::find(out.begin(), out.end(), grant->type) == out.end())
            out.push_back(grant->type);
    }
    // What the enemies the sword can beat pay, the dungeons' keys among it, counts as well; a
    // spawn point whose enemy fell pays again once it refills.
    if (!enemies) return out;
    for (EnemySpawner* spawn : FindObjectsOfType<EnemySpawner>(scene))
        if (spawn->requiredLevel <= player.playerData.swordLevel &&
            std::find(out.begin(), out.end(), spawn->rewardType) == out.end())
            out.push_back(spawn->rewardType);
    return out;
}

std::vector<UpgradeType> AutoPlay::WantedUpgrades(Scene& scene, Player& player) const {
    // A tool is raised while something on open land needs more of it than it has; the player (and
    // any tool beyond that) when the current main quest asks for the level.
    const PlayerData& d = player.playerData;
    int axe = 0, pickaxe = 0, sword = 0;
    for (DestructibleObject* node : FindObjectsOfType<DestructibleObject>(scene))
        (node->type == DestructibleType::Tree ? axe : pickaxe) =
            std::max(node->type == DestructibleType::Tree ? axe : pickaxe, node->requiredLevel);
    for (EnemySpawner* spawn : FindObjectsOfType<EnemySpawner>(scene)) sword = std::max(sword, spawn->requiredLevel);
    std::vector<UpgradeType> out;
    if (axe > d.axeLevel) out.push_back(UpgradeType::Axe);
    if (pickaxe > d.pickaxeLevel) out.push_back(UpgradeType::Pickaxe);
    if (sword > d.swordLevel) out.push_back(UpgradeType::Sword);
    QuestManager* quests = QuestManager::Instance(scene);
    if (const Quest* quest = quests ? quests->currentQuest() : nullptr)
        for (const Objective& o : quest->objectives)
            for (const UpgradeGoal& g : o.upgradeGoals)
                if (g.currentLevel < g.targetLevel && std::find(out.begin(), out.end(), g.upgradeType) == out.end())
                    out.push_back(g.upgradeType);
    return out;
}

void AutoPlay::Decide(Scene& scene, Player& player, double now) {
    nextDecision_ = now + kDecideSeconds;
    float health = player.maxHp() > 0 ? player.currHP() / player.maxHp() : 1;
    // A fight that wears the player down is broken off to rest; the foe keeps its wounds, so the
    // fight is taken up again afterwards (a wounded foe counts as nearer).
    if (health < kLowHealth && !resting_) resting_ = true;
    if (health >= kRestedHealth) resting_ = false;
    const bool hurt = player.currHP() < lastHp_;
    lastHp_ = player.currHP();
    if (resting_) {
        // Health comes back whenever nothing strikes the player, so once out of every foe's
        // reach it works on at nodes that are out of reach too (and walks on to the work that
        // way) rather than stand idle; struck again, it goes back to a safe spot first.
        const std::vector<Enemy*> foes = LivingFoes(scene);
        if (!hurt && goal_.task == Task::Gather && !GoalDone(player) &&
            Clearance(foes, goal_.where) >= kSafeMargin)
            return;
        if (!hurt && Clearance(foes, player.transform().position()) >= kSafeMargin &&
            PickTarget(scene, player, now, /*safeOnly=*/true))
            return;
        SetGoal(Task::Rest, nullptr, SafeSpot(scene, player, goal_.task == Task::Rest), 0.5f, now);
        return;
    }
    // A foe turned on keeps the player until it falls (or the fight is given up).
    if (goal_.task == Task::Fight && goal_.defend && !GoalDone(player)) return;
    if (hurt && goal_.task != Task::Fight && FightBack(scene, player, now)) return;
    // A shopping trip or an opening keeps going while it is still paid for.
    if ((goal_.task == Task::Unlock || goal_.task == Task::Upgrade || goal_.task == Task::Exchange) &&
        !GoalDone(player))
        return;
    ResourceSystem* inventory = FindObjectOfType<ResourceSystem>(scene);
    if (inventory) {
        needs_.Read(scene, *inventory, Gatherable(scene, player), Gatherable(scene, player, false),
                    WantedUpgrades(scene, player));
        if (PickShopping(scene, player, *inventory, now)) return;
    }
    if (PickTarget(scene, player, now)) return;
    if (goal_.task != Task::Wander || GoalDone(player) || Flat(player.transform().position(), goal_.where) < 1) {
        Vec3 p = player.transform().position();
        Vec3 spot{p.x + random_.Range(-6.0f, 6.0f), p.y, p.z + random_.Range(-6.0f, 6.0f)};
        if (auto* nav = scene.Service<NavigationWorld>()) nav->SamplePosition(spot, 3, spot);
        SetGoal(Task::Wander, nullptr, spot, 0.5f, now);
    }
}

bool AutoPlay::FightBack(Scene& scene, Player& player, double now) {
    // Struck while mining or paying at a point, a player turns on the foe in reach rather than
    // stand and take it: left alone it wore the player down at the same spot again and again.
    const Vec3 at = player.transform().position();
    Enemy* attacker = nullptr;
    for (Enemy* enemy : FindObjectsOfType<Enemy>(scene)) {
        float d = Flat(at, enemy->transform().position());
        if (Living(*enemy) && d <= enemy->detectionRange + 1 &&
            (!attacker || d < Flat(at, attacker->transform().position())))
            attacker = enemy;
    }
    if (!attacker || attacker->requiredLevel > player.playerData.swordLevel || Shunned(&attacker->gameObject(), now))
        return false;
    SetGoal(Task::Fight, &attacker->gameObject(), attacker->transform().position(), 1.4f, now);
    goal_.defend = true;
    return true;
}

bool AutoPlay::PickShopping(Scene& scene, Player& player, const ResourceSystem& inventory, double now) {
    (void)player;
    const AutoPlayWish* next = needs_.Next();
    if (next && next->Affordable()) {
        if (next->point && next->point->unlockPoint && !Shunned(&next->point->gameObject(), now)) {
            SetGoal(Task::Unlock, &next->point->gameObject(), next->point->unlockPoint->transform().position(), 0.5f,
                    now);
            ++counts_.unlockVisits;
            return true;
        }
        if (next->hub && !Shunned(&next->hub->gameObject(), now)) {
            SetGoal(Task::Upgrade, &next->hub->gameObject(), next->hub->transform().position(), 1.5f, now);
            return true;
        }
    }
    AutoPlayNeeds::Purchase buy = needs_.NextPurchase(inventory);
    if (buy.forge && !Shunned(&buy.forge->gameObject(), now)) {
        SetGoal(Task::Exchange, &buy.forge->gameObject(), buy.forge->transform().position(), 2.0f, now);
        return true;
    }
    (void)scene;
    return false;
}

bool AutoPlay::PickTarget(Scene& scene, Player& player, double now, bool safeOnly) {
    const Vec3 at = player.transform().position();
    std::vector<ResourceType> wanted = needs_.Wanted();
    auto* nav = scene.Service<NavigationWorld>();
    const std::vector<Enemy*> foes = safeOnly ? LivingFoes(scene) : std::vector<Enemy*>{};
    // Out of every foe's reach where the player stands to work, and on the straight way there.
    auto safe = [&](Vec3 p) {
        for (float f : {0.25f, 0.5f, 0.75f, 1.0f})
            if (Clearance(foes, {at.x + (p.x - at.x) * f, 0, at.z + (p.z - at.z) * f}) < kSafeMargin) return false;
        return true;
    };
    // The target being walked to is kept while it stays worth it: re-picking the nearest every
    // half second turned the player back each time a node grew again behind it, so a far foe
    // or node was never reached.
    GameObject* current = !safeOnly && (goal_.task == Task::Gather || goal_.task == Task::Fight) && !GoalDone(player)
                              ? goal_.target.Get()
                              : nullptr;
    bool currentOk = false, currentUseful = false;
    GameObject* best = nullptr;
    float bestScore = 0;
    bool bestUseful = false, bestSpent = false;
    Task bestTask = Task::Gather;
    auto consider = [&](GameObject& go, float score, bool useful, Task task, bool spent = false) {
        Vec3 onMesh;
        if (Shunned(&go, now) || (nav && !nav->SamplePosition(go.transform().position(), 2.5f, onMesh))) return;
        if (&go == current) currentOk = true, currentUseful = useful;
        if (!best || score < bestScore) {
            best = &go;
            bestScore = score;
            bestUseful = useful;
            bestTask = task;
            bestSpent = spent;
        }
    };
    const float speed = std::max(player.playerData.speed, 1.0f);
    for (DestructibleObject* node : FindObjectsOfType<DestructibleObject>(scene)) {
        const AddResource* grant = TokenGrant(*node);
        const bool living = Living(*node);
        if (living) spentSince_.erase(node);
        else spentSince_.try_emplace(node, now);
        if (!grant || node->requiredLevel > ToolLevel(player, node->type)) continue;
        if (safeOnly && !safe(node->transform().position())) continue;
        const bool needed = std::find(wanted.begin(), wanted.end(), grant->type) != wanted.end();
        bool useful = wanted.empty() || needed;
        float d = Flat(at, node->transform().position());
        if (!living) {
            // A spent node the next wish needs grows back a few seconds after its last hit: when
            // the next living one lies further than that wait's walk (the other islet's clams),
            // a player waits by the stump instead of crossing the world and back.
            const double left = node->regenerationDelay - (now - spentSince_[node]);
            if (!needed || left <= 0) continue;
            consider(node->gameObject(), d + static_cast<float>(left) * speed, true, Task::Gather, true);
            continue;
        }
        // Something the next wish needs is worth any walk: gathering what nothing asks for only
        // fills the wait while the useful nodes grow back.
        consider(node->gameObject(), d + (useful ? 0.0f : kUselessPenalty), useful, Task::Gather);
    }
    for (Enemy* enemy : FindObjectsOfType<Enemy>(scene)) {
        if (safeOnly) break;
        if (!Living(*enemy) || enemy->requiredLevel > player.playerData.swordLevel) continue;
        const AutoPlayWish* next = needs_.Next();
        bool useful = (!next || next->kind != AutoPlayWish::Kind::Quest) &&
                      std::find(wanted.begin(), wanted.end(), enemy->rewardType) != wanted.end();
        // A foe the main quest asks for is worth a long walk, one whose reward the next wish needs
        // or that a side quest asks for a walk as long as a useful node's; one in the way is
        // fought anyway. A wounded foe (foes do not heal) is a shorter fight, so it counts nearer.
        float d = Flat(at, enemy->transform().position());
        float quest = QuestFoeWeight(scene, enemy->type);
        if (enemy->maxHp() > 0) d *= 0.5f + 0.5f * enemy->currHP() / enemy->maxHp();
        float score = quest > 0 ? d * quest : useful ? d : d * 3.0f + kUselessPenalty;
        consider(enemy->gameObject(), score, useful || quest > 0, Task::Fight);
    }
    if (currentOk && (currentUseful || !bestUseful)) return true;
    if (!best) return false;
    // Close enough for the swing to reach, not so close that the player stands inside the target.
    SetGoal(bestTask, best, best->transform().position(), 1.4f, now);
    goal_.regrow = bestSpent;
    return true;
}

// ---- doing it ----

Vec3 AutoPlay::SafeSpot(Scene& scene, Player& player, bool keep) const {
    const std::vector<Enemy*> foes = LivingFoes(scene);
    auto clearance = [&foes](Vec3 p) { return Clearance(foes, p); };
    const Vec3 at = player.transform().position();
    if (keep && clearance(goal_.where) >= kSafeMargin) return goal_.where;
    if (clearance(at) >= kSafeMargin) return at;
    // Backing off a few metres from the nearest foe left the player in reach whenever the shore
    // or a corner was behind it (it stood there being shot until it fell); so it looks round for
    // the nearest spot out of every foe's reach that a short walk gets to.
    auto* nav = scene.Service<NavigationWorld>();
    struct Spot {
        Vec3 p;
        float radius, clear;
    };
    std::vector<Spot> spots;
    for (float radius : {6.0f, 11.0f, 16.0f})
        for (int i = 0; i < 16; ++i) {
            float angle = static_cast<float>(i) * 0.39269908f;
            Vec3 p{at.x + Cos(angle) * radius, at.y, at.z + Sin(angle) * radius}, q = p;
            if (nav && !nav->SamplePosition(p, 2, q)) continue;
            spots.push_back({q, radius, clearance(q)});
        }
    std::stable_sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) {
        bool safeA = a.clear >= kSafeMargin, safeB = b.clear >= kSafeMargin;
        if (safeA != safeB) return safeA;
        return safeA ? a.radius < b.radius : a.clear > b.clear;
    });
    std::vector<Vec3> corners;
    for (const Spot& spot : spots) {
        if (!nav) return spot.p;
        if (!nav->FindPath(at, spot.p, corners)) continue;
        float length = 0;
        for (size_t i = 1; i < corners.size(); ++i) length += Flat(corners[i - 1], corners[i]);
        if (length <= spot.radius * 2 + 4) return spot.p;  // not round by a far bridge
    }
    return at;
}

Vec2 AutoPlay::Act(Scene& scene, Player& player, double now) {
    if (goal_.task == Task::None) return {0, 0};
    if (goal_.task == Task::Rest) return route_.Steer(scene.Service<NavigationWorld>(), player.transform().position(),
                                                      goal_.where, 0.5f, now);
    GameObject* target = goal_.target.Get();
    if (target && goal_.task != Task::Unlock) goal_.where = target->transform().position();
    const Vec3 at = player.transform().position();
    auto* nav = scene.Service<NavigationWorld>();
    Vec2 axes = route_.Steer(nav, at, goal_.where, goal_.arrive, now);
    if (route_.Stuck(now) || now - goal_.since > kGoalSeconds) {
        bool stuck = route_.Stuck(now);
        GiveUp(now);
        if (stuck) Sidestep(scene, player, now);
        return {0, 0};
    }
    if (axes.x != 0 || axes.y != 0) return axes;

    UiSystem* ui = scene.Service<UiSystem>();
    switch (goal_.task) {
        case Task::Gather:
        case Task::Fight: {
            // Arrived: the finder swings at what it sees; a short step turns the player to face
            // the target when the finder has picked something else or nothing.
            auto* finder = player.gameObject().GetComponent<ResourceGathering>();
            if (goal_.regrow) {
                auto* node = target ? target->GetComponent<DestructibleObject>() : nullptr;
                if (!node || !Living(*node)) return {0, 0};  // by the stump until it grows back
                goal_.regrow = false;
            }
            if (finder && finder->closestTarget() != target && now >= nextNudge_) {
                nextNudge_ = now + 0.3;
                float dx = goal_.where.x - at.x, dz = goal_.where.z - at.z, l = Hypot(dx, dz);
                if (l > 1e-3f) return {dx / l, dz / l};
            }
            return {0, 0};
        }
        case Task::Upgrade: {
            auto* hub = target ? target->GetComponent<UpgradeManager>() : nullptr;
            if (hub && hub->uiActive() && Open(hub->upgradeUI.Get(), UpgradeManager::kOpenScale) && hub->upgradeButton &&
                ui && ui->ClickButton(*hub->upgradeButton)) {
                ++counts_.upgrades;
                goal_ = {};
            }
            return {0, 0};
        }
        case Task::Exchange: {
            auto* forge = target ? target->GetComponent<ExchangeForge>() : nullptr;
            ResourceExchangeManager* panel = forge ? forge->exchangeManager() : nullptr;
            ResourceSystem* inventory = FindObjectOfType<ResourceSystem>(scene);
            if (panel && inventory && forge->uiActive() && Open(forge->exchangerUI.Get(), ExchangeForge::kOpenScale) &&
                panel->exchangeSlider && panel->sellButton && ui) {
                AutoPlayNeeds::Purchase buy = needs_.NextPurchase(*inventory);
                panel->exchangeSlider->SetValue(static_cast<float>(buy.forge == forge ? buy.units : 0));
                if (buy.forge == forge && ui->ClickButton(*panel->sellButton)) ++counts_.exchanges;
                goal_ = {};
            }
            return {0, 0};
        }
        default: return {0, 0};
    }
}

}  // namespace isles
