/*
 * Turns one collected token into a payment: an amount is rolled, multiplied, added to the
 * inventory, reported to the quests and shown as a floating icon. The scene components it needs
 * are looked up in Awake and again at payment if one is missing. The same final amount goes to the
 * inventory, the quests and the icon, so the three agree.
 */
#include "AddResource.h"

#include <cmath>

#include "Awakening.h"
#include "FloatingCoin.h"
#include "GameManager.h"
#include "PlayerManager.h"
#include "QuestManager.h"
#include "ResourceSystem.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"
#include "platform/util/Random.h"
#include "platform/util/PortableMath.h"

using namespace isles;

void AddResource::Reflect(Archive& ar) {
    Field(ar, "awakening", awakening_, kState);
    Field(ar, "manager", manager_, kState);
    Field(ar, "resource", resource_, kState);
    Field(ar, "player", player_, kState);
    Field(ar, "type", type);
    Field(ar, "floating_Resource", floating_Resource);
}

void AddResource::Awake() { FindParts(); }

void AddResource::AdjustResource() {
    // A token placed in the scene itself may wake before the holders it needs.
    if (!manager_ || !resource_ || !player_) FindParts();
    // The player is not required: without one the payment still goes through and ResourceDisplay
    // just skips the icon.
    if (!manager_ || !resource_) {
        Log::Error(Format("AddResource on {0}: no {1} in the scene; the token pays nothing",
                          gameObject().name, manager_ ? "ResourceSystem" : "GameManager"));
        return;
    }
    int amount = RollAmount();
    resource_->AdjustResources(type, amount);
    ReportToQuests(amount);
    ResourceDisplay(static_cast<float>(amount));
}

void AddResource::ResourceDisplay(float value) {
    if (!floating_Resource || !player_) return;
    Random& random = scene().GetRandom();
    float r = random.Range(0.3f, 0.75f);
    // The upper bound is a full turn in radians, so the icon lands on a ring around the player.
    // With r = 0.5 and theta = 0 it appears at x + 0.5, 2.5 above the player's position.
    float theta = random.Range(0.0f, 6.2831855f);
    Vec3 p = player_->position();
    Vec3 at{p.x + r * Cos(theta), p.y + 2.5f, p.z + r * Sin(theta)};
    GameObject* icon = scene().Instantiate(*floating_Resource, at, Quat{});
    if (!icon) return;
    if (auto* coin = icon->GetComponent<FloatingCoin>()) coin->Initialize(value, type);
    scene().Destroy(*icon, kFloatingSeconds);
}

void AddResource::FindParts() {
    SceneContext& s = scene();
    awakening_ = FindObjectOfType<Awakening>(s);
    manager_ = FindObjectOfType<GameManager>(s);
    resource_ = FindObjectOfType<ResourceSystem>(s);
    player_ = PlayerManager::PlayerTransform(scene());
}

// The whole part of the multiplier: 1 normally, 2 while awakened.
int AddResource::RollAmount() {
    // manager_ is used unchecked, so the caller must have tested it first, as AdjustResource does.
    // A roll of 3 pays 3 normally and 6 while awakened.
    int amount = scene().GetRandom().Range(manager_->minResourceIncrement, manager_->maxResourceIncrement);
    int factor = awakening_ ? static_cast<int>(awakening_->multiplier()) : 1;
    return amount * factor;
}

// Without a quest controller (a scene of gathering only) the grant simply reports nothing.
void AddResource::ReportToQuests(int amount) const {
    QuestManager* quests = QuestManager::Instance(scene());
    if (!quests) return;
    // The amount arrives already multiplied, so gathering progress also counts double while
    // awakened.
    quests->UpdateQuestProgress(ObjectiveType::Gather, type, std::nullopt, std::nullopt, std::nullopt, amount);
    quests->AddResource(type, amount);
}

ISLES_REGISTER_COMPONENT(AddResource)
