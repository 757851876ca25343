#pragma once
// The player's target finder: ten times a second (game time) it picks the nearest rock, tree or
// enemy within `viewRadius`, inside the forward view cone and in clear line of sight, shows the one
// tool that fits it and raises `gathering`, which the avatar turns into the swing.
// Needs on its object: the player's character; in the scene: GameManager and the physics world.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/LayerMask.h"
#include "platform/routines/Routine.h"
#include "platform/util/Math.h"

class DestructibleObject;
class Enemy;
class GameManager;

class ResourceGathering : public isles::Behaviour {
    ISLES_COMPONENT(ResourceGathering)
public:
    static constexpr float kSearchInterval = 0.1f;
    static constexpr size_t kListRoom = 32;

    isles::Ref<isles::GameObject> tools;  // parent of the three tools, shown only with a target
    isles::Ref<isles::GameObject> axe;
    isles::Ref<isles::GameObject> pickaxe;
    isles::Ref<isles::GameObject> sword;
    float viewRadius = 0;
    float viewAngle = 0;  // full opening of the cone, degrees
    isles::LayerMask targetMask;
    isles::LayerMask obstacleMask;

    void Reflect(isles::Archive& ar) override;
    void Awake() override;
    void Start() override;

    // One search, then the tool selection.
    void FindVisibleTargets();
    void ToolSelect();
    // (sin a, 0, cos a); a local angle has the character's own yaw added first.
    isles::Vec3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;

    bool gathering() const { return gathering_; }
    isles::GameObject* closestTarget() const { return closestTarget_.Get(); }
    Enemy* enemy() const;
    DestructibleObject* destructibleObject() const;
    const std::vector<isles::Ref<isles::Transform>>& visibleTargets() const { return visibleTargets_; }

private:
    isles::Ref<GameManager> manager_;
    isles::Ref<isles::GameObject> closestTarget_;
    isles::Ref<Enemy> enemy_;
    isles::Ref<DestructibleObject> destructibleObject_;
    bool gathering_ = false;
    std::vector<isles::Ref<isles::Transform>> visibleTargets_;
    std::vector<isles::Collider*> nearby_;  // the overlap's results, kept so a search never allocates

    isles::Routine FindTargetsWithDelay(float delay);
    // Whether the target lies inside the cone with nothing on `obstacleMask` in between.
    bool IsVisible(isles::Vec3 from, isles::Vec3 to);
    void Choose(isles::GameObject& target);
    static void Show(const isles::Ref<isles::GameObject>& tool, bool shown);
};
