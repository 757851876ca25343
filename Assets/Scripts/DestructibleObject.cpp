/*
 * Runs a breakable object's cycle of wear, payout and regrowth. Damage arrives through TakeDamage,
 * from a tagged collider or a direct call; it lowers the health, throws tokens out and restarts
 * the regrowth wait. Changes of health are followed by UpdateObjectState, which picks the visible
 * model and switches the obstacle, while Update settles the layer from the health every frame.
 * Thrown tokens wait in activeResources_, where Update flies them to the player and pays them.
 * Start has to run first, since it fills the health, the tag and the references the rest relies
 * on.
 */
#include "DestructibleObject.h"

#include <algorithm>
#include <cmath>

#include "AddResource.h"
#include "DeveloperKeys.h"
#include "PlayerManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/routines/RoutineRunner.h"
#include "platform/tween/TweenManager.h"
#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"
#include "platform/util/Random.h"

using isles::Field;
using isles::Range;
using isles::Log;
using isles::GameObject;
using isles::Vec3;

ISLES_REGISTER_COMPONENT(DestructibleObject)

namespace {

// A step that reaches or passes the target returns the target itself, so nothing overshoots: at
// speed 8 and a 0.02 s frame the step is 0.16, and a token 0.15 away lands exactly on the goal.
Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
    Vec3 delta = to - from;
    float dist = delta.Length();
    if (dist <= maxStep || dist == 0) return to;
    return from + delta / dist * maxStep;
}

}  // namespace

void DestructibleObject::Reflect(isles::Archive& ar) {
    Field(ar, "type", type);
    Field(ar, "requiredLevel", requiredLevel, kLevels);
    Field(ar, "regenerationDelay", regenerationDelay, Range{0, 86400});
    Field(ar, "objectStates", objectStates);
    Field(ar, "maxHealth", maxHealth, Range{0, 1e9});
    Field(ar, "objectAnimName", objectAnimName);
    Field(ar, "currentHealth", currentHealth_, isles::kState);
    Field(ar, "axe", axe);
    Field(ar, "pickaxe", pickaxe);
    Field(ar, "requiredTag", requiredTag_, isles::kState);
    Field(ar, "destructibleLayer", destructibleLayer);
    Field(ar, "defaultLayer", defaultLayer);
    Field(ar, "resourcePrefab", resourcePrefab);
    Field(ar, "popOutDistance", popOutDistance);
    Field(ar, "popOutDuration", popOutDuration, Range{0, 60});
    Field(ar, "followSpeed", followSpeed);
    Field(ar, "rotationSpeedMin", rotationSpeedMin);
    Field(ar, "rotationSpeedMax", rotationSpeedMax);
    Field(ar, "closeEnoughDistance", closeEnoughDistance);
    Field(ar, "activeResources", activeResources_, isles::kState);
    Field(ar, "randomRotationSpeed", randomRotationSpeed_, isles::kState);
    Field(ar, "numberOfIcons", numberOfIcons, Range{0, 100});
}

// The obstacle and the health are set before UpdateObjectState because it reads both. A type other
// than Rock or Tree gets no tag, so contact never hurts it, though TakeDamage still does.
void DestructibleObject::Start() {
    player_ = PlayerManager::PlayerTransform(scene());
    obstacle_ = GetComponent<isles::NavMeshObstacle>();
    animator_ = GetComponent<isles::Animator>();
    currentHealth_ = maxHealth;
    UpdateObjectState();
    if (type == DestructibleType::Rock) requiredTag_ = pickaxe;
    else if (type == DestructibleType::Tree) requiredTag_ = axe;
    else requiredTag_.reset();
}

void DestructibleObject::Update() {
    if (scene().GetInput().GetDeveloperKeyDown(DeveloperKeys::kThrowTokens)) SpawnFloatingResource();
    UpdateLayer();
    MoveTokens(scene().GetTime().deltaTime);
}

void DestructibleObject::OnTriggerEnter(isles::Collider& other) {
    // The contact road has no level check: any collider with the right tag chips the node.
    if (requiredTag_ && other.CompareTag(*requiredTag_)) TakeDamage(kContactDamage);
}

void DestructibleObject::TakeDamage(float damage) {
    // A destroyed object ignores hits altogether: no bounce, no tokens, and the regrowth already
    // counting down is not pushed back.
    if (currentHealth_ <= 0) return;
    currentHealth_ -= damage;
    PlayBounce();
    // Health 5 less damage 10 gives −5, held here at 0; the model and obstacle choices test for
    // exactly 0. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp does not allow.
    currentHealth_ = std::clamp(currentHealth_, 0.0f, std::max(maxHealth, 0.0f));
    UpdateObjectState();
    SpawnFloatingResource();
    // Stopping the earlier wait before starting a new one means regrowth counts from the latest
    // hit, with one wait pending at most.
    isles::StopAllRoutines(*this);
    isles::StartRoutine(*this, StartRegenerationAfterDelay());
}

// Can bring a destroyed object back from 0. It throws no tokens and leaves a pending regrowth
// running, which later fills the health up anyway.
void DestructibleObject::Heal(int amount) {
    currentHealth_ = std::clamp(currentHealth_ + static_cast<float>(amount), 0.0f, std::max(maxHealth, 0.0f));
    UpdateObjectState();
}

void DestructibleObject::SpawnFloatingResource() {
    for (int i = 0; i < numberOfIcons; ++i) SpawnSingleResource();
}

void DestructibleObject::SpawnSingleResource() {
    if (!resourcePrefab) {
        Log::Error(isles::Format("{0}: resourcePrefab is not set; no token thrown out", gameObject().name));
        return;
    }
    Vec3 p = transform().position();
    GameObject* token = scene().Instantiate(*resourcePrefab, Vec3{p.x, kTokenHeight, p.z}, isles::Quat{});
    if (!token) return;
    activeResources_.emplace_back(token);

    isles::Random& random = scene().GetRandom();
    // The spin belongs to the object, not to the token, so each throw also changes the spin of
    // tokens already in flight.
    randomRotationSpeed_.x = random.Range(rotationSpeedMin, rotationSpeedMax);
    randomRotationSpeed_.y = random.Range(rotationSpeedMin, rotationSpeedMax);
    randomRotationSpeed_.z = random.Range(rotationSpeedMin, rotationSpeedMax);

    // Only x and z of the direction are used, so the sideways throw is at most popOutDistance,
    // while the rise is the same for every token.
    Vec3 u = random.InsideUnitSphere().Normalized();
    Vec3 start = token->transform().position();
    Vec3 end = start + Vec3{u.x * popOutDistance, kPopOutRise, u.z * popOutDistance};
    isles::Tweens::Move(token->transform(), end, popOutDuration).SetEase(isles::Ease::OutQuad);
}

int DestructibleObject::StateIndex() const {
    int n = static_cast<int>(objectStates.size());
    if (n == 0) return -1;
    if (currentHealth_ == 0 || maxHealth <= 0) return n - 1;
    // With 4 models and 50 of 100 health, 0.5 × 3 = 1.5 gives entry 1. Full health gives 3, the
    // destroyed look, so the clamp brings it down to 2. The outer max covers a list with a single
    // model, where the answer is 0.
    int i = static_cast<int>(std::floor(currentHealth_ / maxHealth * static_cast<float>(n - 1)));
    return std::clamp(i, 0, std::max(n - 2, 0));
}

void DestructibleObject::UpdateObjectState() {
    if (obstacle_) obstacle_->SetEnabled(currentHealth_ != 0);
    int shown = StateIndex();
    for (int i = 0; i < static_cast<int>(objectStates.size()); ++i)
        if (objectStates[i]) objectStates[i]->SetActive(i == shown);
}

void DestructibleObject::PlayBounce() {
    if (animator_) animator_->Play(objectAnimName, 0, 0);
}

void DestructibleObject::UpdateLayer() {
    const std::string& name = currentHealth_ > 0 ? destructibleLayer : defaultLayer;
    int layer = scene().LayerFromName(name);
    if (layer < 0) {
        // Update comes here every frame, so the flag keeps a missing layer from filling the log;
        // the object stays on the layer it had.
        if (!warnedLayer_)
            Log::Error(isles::Format("{0}: the scene names no layer \"{1}\"", gameObject().name, name));
        warnedLayer_ = true;
        return;
    }
    gameObject().layer = layer;
}

void DestructibleObject::MoveTokens(float dt) {
    // Newest first, so dropping a token leaves the ones still to visit where they were.
    for (size_t i = activeResources_.size(); i-- > 0;) {
        GameObject* token = activeResources_[i].Get();
        bool keep = token && player_;
        if (keep) {
            // The goal keeps the player's x and z but a fixed height, so arrival does not depend
            // on how high the player stands.
            Vec3 p = player_->position();
            keep = FlyToken(*token, Vec3{p.x, kTokenHeight, p.z}, dt);
        }
        if (!keep) activeResources_.erase(activeResources_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool DestructibleObject::FlyToken(GameObject& token, Vec3 goal, float dt) {
    isles::Transform& t = token.transform();
    // Arrival is tested before the move, so a token that reaches the goal in this frame is paid on
    // a later one.
    if (isles::Distance(t.position(), goal) > closeEnoughDistance) {
        followSpeed = scene().GetRandom().Range(kFollowSpeedMin, kFollowSpeedMax);
        t.SetPosition(MoveTowards(t.position(), goal, followSpeed * dt));
        t.Rotate(randomRotationSpeed_ * (dt * kSpinScale));
        return true;
    }
    PayToken(token, goal);
    return false;
}

void DestructibleObject::PayToken(GameObject& token, Vec3 goal) {
    token.transform().SetPosition(goal);
    // The grant sits on the token itself, so it must pay before the token is destroyed.
    if (auto* grant = token.GetComponent<AddResource>()) grant->AdjustResource();
    else Log::Error(isles::Format("{0}: token {1} has no AddResource; it pays nothing", gameObject().name, token.name));
    scene().Destroy(token);
}

isles::Routine DestructibleObject::StartRegenerationAfterDelay() {
    // TakeDamage cancels this wait, so the lines below run only after a full delay without an
    // effective hit.
    co_await isles::WaitForSeconds(regenerationDelay);
    currentHealth_ = maxHealth;
    PlayBounce();
    UpdateObjectState();
}
