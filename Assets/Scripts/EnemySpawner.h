#pragma once
// A spawn point: 0.5 s after its set-up it creates one enemy of its kind as its own child, facing
// a random yaw of 100–230 degrees, and hands it the point's reward resource and required level.
// It holds at most one enemy: 60 s after its enemy is gone it creates exactly one new one. Needs
// an EnemyManager in the scene.
#include "DependencyClasses.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/routines/Routine.h"

class EnemyManager;

class EnemySpawner : public isles::Behaviour {
    ISLES_COMPONENT(EnemySpawner)
public:
    static constexpr float kFirstSpawnDelay = 0.5f;
    static constexpr float kRespawnDelay = 60;
    static constexpr float kMinYaw = 100;
    static constexpr float kMaxYaw = 230;

    EnemyType enemyType = EnemyType::Skeleton;
    ResourceType rewardType = ResourceType::Wood;
    int requiredLevel = 1;

    void Reflect(isles::Archive& ar) override;
    void Operations(isles::OperationTable& ops) override;
    void Start() override;
    void Update() override;

    // Creates the enemy now, unless the point already holds one.
    void SpawnEnemy();
    isles::Routine SpawnEnemyWithDelay(float delay);

    bool isSpawning() const { return isSpawning_; }

private:
    isles::Ref<EnemyManager> enemyManager_;
    bool isSpawning_ = false;
    isles::RoutineHandle respawn_;

    bool Occupied() const;
    void CancelRespawn();
};
