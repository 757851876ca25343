/*
 * Turns an open swing into hits. Each frame Update refreshes the damage figure and then, if a
 * swing is open and the owner was found, probes the physics world by sphere or ray and hands the
 * result to the hit code for that kind of dealer. The hit methods share hasDealtDamage_:
 * StartDealDamage empties it, and what has been dealt with is added, so later frames of the same
 * swing pass over it.
 */
#include "DamageDealer.h"

#include <algorithm>

#include "DestructibleObject.h"
#include "Enemy.h"
#include "FloatingText.h"
#include "Player.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"

using isles::Field;
using isles::GameObject;
using isles::Vec3;

ISLES_REGISTER_COMPONENT(DamageDealer)

void DamageDealer::Reflect(isles::Archive& ar) {
    Field(ar, "dealerType", dealerType);
    Field(ar, "tool", tool);
    Field(ar, "destructibleType", destructibleType);
    Field(ar, "objectLayer", objectLayer);
    Field(ar, "weaponLength", weaponLength);
    Field(ar, "canDealDamage", canDealDamage_, isles::kState);
    Field(ar, "weaponDamage", weaponDamage_, isles::kState);
    Field(ar, "hasDealtDamage", hasDealtDamage_, isles::kState);
}

void DamageDealer::Awake() {
    // Room for a crowded swing when the weapon comes to life, so its first hits grow no list.
    hasDealtDamage_.reserve(kListRoom);
    inReach_.reserve(kListRoom);
}

void DamageDealer::Start() {
    // Both owners are looked up whatever the dealer type; HasOwner later tests the one that
    // matches.
    player_ = GetComponentInParent<Player>();
    enemy_ = GetComponentInParent<Enemy>();
    // Drops a swing that was opened before Start ran.
    canDealDamage_ = false;
    if (!HasOwner()) {
        // A scene error: the weapon stays harmless rather than guessing whom it belongs to.
        isles::Log::Error(isles::Format("DamageDealer on {0}: a {1} weapon needs a {1} on its object or above it; it deals no damage",
                                        gameObject().name, isles::EnumName(dealerType)));
    }
}

void DamageDealer::Update() {
    // Refreshed outside swings too, so weaponDamage() stays current and an upgrade in mid-swing
    // counts from the next frame.
    weaponDamage_ = Damage();
    // The owner test must come before UsesFists and the hit methods, which use the owner's pointer
    // without checking it.
    if (!canDealDamage_ || !HasOwner()) return;
    if (UsesFists()) HitWithFists();
    else HitWithRay();
}

void DamageDealer::StartDealDamage() {
    canDealDamage_ = true;
    // Calling this again during an open swing also empties the list, so the same targets can be
    // hurt once more.
    hasDealtDamage_.clear();
}

void DamageDealer::EndDealDamage() {
    // The list of handled objects stays readable until the next StartDealDamage.
    canDealDamage_ = false;
}

// Read from the owner on each call, not cached here; a missing owner gives 0.
float DamageDealer::Damage() const {
    if (dealerType == DamageDealerType::Enemy) return enemy_ ? enemy_->weaponDamage : 0;
    if (!player_) return 0;
    switch (tool) {
    case ToolType::Axe: return player_->axeDamage();
    case ToolType::Pickaxe: return player_->pickaxeDamage();
    case ToolType::Sword: return player_->swordDamage();
    }
    return 0;
}

bool DamageDealer::HasOwner() const {
    return dealerType == DamageDealerType::Player ? static_cast<bool>(player_) : static_cast<bool>(enemy_);
}

// Call only after HasOwner has passed: for an enemy weapon this reads enemy_ directly.
bool DamageDealer::UsesFists() const {
    return dealerType == DamageDealerType::Enemy &&
           (enemy_->attackType == EnemyAttackType::Fists || enemy_->attackType == EnemyAttackType::FistsAndRanged);
}

void DamageDealer::HitWithFists() {
    auto* physics = scene().Service<isles::PhysicsWorld>();
    // weaponLength is the sphere's radius here and the ray's length in HitWithRay.
    physics->OverlapSphere(transform().position(), weaponLength, inReach_, objectLayer);
    for (isles::Collider* c : inReach_) {
        GameObject& go = c->gameObject();
        Player* target = go.GetComponent<Player>();
        // If two colliders of one object are in the results, the second finds the object already
        // handled.
        if (!target || Handled(go)) continue;
        target->TakeDamage(weaponDamage_);
        hasDealtDamage_.emplace_back(&go);
    }
}

void DamageDealer::HitWithRay() {
    auto* physics = scene().Service<isles::PhysicsWorld>();
    isles::RaycastHit hit;
    // One ray yields one hit, so a frame deals with at most one object; a swing reaches several as
    // the weapon moves.
    if (!physics->Raycast(transform().position(), -transform().up(), weaponLength, objectLayer, hit)) return;
    GameObject* go = hit.gameObject();
    if (!go) return;
    if (dealerType == DamageDealerType::Player) PlayerHit(*go);
    else EnemyHit(*go);
}

void DamageDealer::PlayerHit(GameObject& go) {
    auto* node = go.GetComponent<DestructibleObject>();
    auto* target = go.GetComponent<Enemy>();
    const PlayerData& data = player_->playerData;
    // An object that is both a node and an enemy is treated as a node; once handled, it fails both
    // branches and is left alone.
    if (node && !Handled(go)) {
        // The wrong tool leaves no mark, so the fitting one can still strike in this swing.
        if (node->type != destructibleType) return;
        // A Rock with requiredLevel 3 refuses pickaxeLevel 2 and accepts 3. Node types other than
        // Rock and Tree have no level test.
        bool tooLow = (node->type == DestructibleType::Rock && data.pickaxeLevel < node->requiredLevel) ||
                      (node->type == DestructibleType::Tree && data.axeLevel < node->requiredLevel);
        if (tooLow) ShowLevelLabel(node->requiredLevel);
        else node->TakeDamage(weaponDamage_);
    } else if (target && !Handled(go)) {
        if (data.swordLevel < target->requiredLevel) ShowLevelLabel(target->requiredLevel);
        else target->TakeDamage(weaponDamage_);
    } else {
        return;
    }
    // Also reached when the level was too low, so the label appears once per swing and not on
    // every frame of contact.
    hasDealtDamage_.emplace_back(&go);
}

void DamageDealer::EnemyHit(GameObject& go) {
    Player* target = go.GetComponent<Player>();
    if (!target || Handled(go)) return;
    target->TakeDamage(weaponDamage_);
    hasDealtDamage_.emplace_back(&go);
}

void DamageDealer::ShowLevelLabel(int requiredLevel) {
    // Only the label is lost without a prefab: PlayerHit still marks the object as handled, which
    // also limits this error to one per object and swing.
    if (!player_->floatingTextPrefab) {
        isles::Log::Error(isles::Format("{0}: the player has no floatingTextPrefab; \"Level {1} {2} Needed\" is not shown",
                                        gameObject().name, requiredLevel, isles::EnumName(tool)));
        return;
    }
    Vec3 at = player_->transform().position() + Vec3{0, kLabelHeight, 0};
    GameObject* label = scene().Instantiate(*player_->floatingTextPrefab, at, isles::Quat{});
    if (!label) return;
    if (auto* text = label->GetComponent<FloatingText>()) text->Initialize(static_cast<float>(requiredLevel), tool);
    scene().Destroy(*label, kLabelSeconds);
}

// Compares by address, so two objects made from the same prefab count as different targets.
bool DamageDealer::Handled(const GameObject& go) const {
    return std::any_of(hasDealtDamage_.begin(), hasDealtDamage_.end(),
                       [&](const isles::Ref<GameObject>& r) { return r.Get() == &go; });
}
