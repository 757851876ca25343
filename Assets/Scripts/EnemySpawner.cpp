#include "EnemySpawner.h"

#include "Enemy.h"
#include "EnemyManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/routines/RoutineRunner.h"
#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"
#include "platform/util/Random.h"

using namespace isles;

ISLES_REGISTER_COMPONENT(EnemySpawner)

void EnemySpawner::Reflect(Archive& ar) {
    Field(ar, "enemyManager", enemyManager_, kState);
    Field(ar, "enemyType", enemyType);
    Field(ar, "rewardType", rewardType);
    Field(ar, "requiredLevel", requiredLevel, kLevels);
    Field(ar, "isSpawning", isSpawning_, kState);
}

void EnemySpawner::Operations(OperationTable& ops) { ops.Add("SpawnEnemy", [this] { SpawnEnemy(); }); }

void EnemySpawner::Start() {
    enemyManager_ = FindObjectOfType<EnemyManager>(scene());
    Invoke(*this, &EnemySpawner::SpawnEnemy, kFirstSpawnDelay);
}

// One enemy per point. While the point is occupied no respawn waits: the one launched while the
// first enemy was still due is dropped when it arrives, and a kill launches a fresh 60 s wait
// on the first frame the point is empty, so each kill brings back exactly one enemy.
void EnemySpawner::Update() {
    if (Occupied()) {
        CancelRespawn();
        return;
    }
    // Deactivating the point ends its routines; a mark left by one must not block respawns.
    if (isSpawning_ && !scene().Service<RoutineRunner>()->IsRunning(respawn_)) isSpawning_ = false;
    if (!isSpawning_) respawn_ = StartRoutine(*this, SpawnEnemyWithDelay(kRespawnDelay));
}

void EnemySpawner::SpawnEnemy() {
    float yaw = scene().GetRandom().Range(kMinYaw, kMaxYaw);
    if (Occupied()) {
        Log::Warning(Format("EnemySpawner on {0}: already holds an enemy; no second one is made", gameObject().name));
        return;
    }
    GameObject* prefab = enemyManager_ ? enemyManager_->GetEnemyPrefab(enemyType) : nullptr;
    if (!prefab) {
        Log::Error(Format("EnemySpawner on {0}: no template for {1} in the enemy registry; nothing is spawned",
                          gameObject().name, EnumName(enemyType)));
        return;
    }
    GameObject* spawned = scene().Instantiate(*prefab, transform().position(), Quat::FromYaw(yaw), &transform());
    Enemy* enemy = spawned ? spawned->GetComponent<Enemy>() : nullptr;
    if (!enemy) return;
    enemy->rewardType = rewardType;
    enemy->requiredLevel = requiredLevel;
}

Routine EnemySpawner::SpawnEnemyWithDelay(float delay) {
    isSpawning_ = true;
    co_await WaitForSeconds(delay);
    SpawnEnemy();
    isSpawning_ = false;
}

// A child on its way out (killed this frame) no longer holds the point.
bool EnemySpawner::Occupied() const {
    for (Transform* child : transform().children())
        if (!child->gameObject().IsDestroying()) return true;
    return false;
}

void EnemySpawner::CancelRespawn() {
    if (!isSpawning_) return;
    StopRoutine(*this, respawn_);
    isSpawning_ = false;
}
