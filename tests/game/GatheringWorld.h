/*
 * The constructor of GatheringWorld names the layers and creates the manager, the inventory and
 * the player, so a test only has to add nodes and let time pass with Run. Node builds a rock or a
 * tree along with the token template it pays out. The scene owns all these objects, and the
 * pointers kept here are good for as long as the world exists.
 */
#pragma once
// A small gathering world for the tests: named layers, an inventory, a grant range of exactly 1,
// the player holder, token templates, and rocks and trees with four looks and a bounce state.
#include <string>

#include "AddResource.h"
#include "DestructibleObject.h"
#include "GameManager.h"
#include "PlayerManager.h"
#include "ResourceSystem.h"
#include "StepFrames.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Scene.h"

namespace gathering_test {

// The numbers mean nothing until the constructor gives them names, so a new layer needs a line
// there as well.
constexpr int kDestructible = 8;
constexpr int kObstacle = 9;
constexpr int kEnemyLayer = 10;
constexpr int kPlayerLayer = 11;

// SizeUp is the bounce and refers to Idle by name, so the two entries have to be renamed together.
inline isles::AnimatorController BounceController() {
    isles::AnimatorController c;
    c.states.push_back({"Idle", {1, true, 1, {}, {}}, ""});
    c.states.push_back({"SizeUp", {0.3f, false, 1, {}, {}}, "Idle"});
    return c;
}

struct GatheringWorld {
    isles::Scene scene{11};
    ResourceSystem* inventory = nullptr;
    GameManager* manager = nullptr;
    isles::GameObject* player = nullptr;

    explicit GatheringWorld(isles::Vec3 playerAt = {}) {
        scene.SetLayerName(kDestructible, "Destructible");
        scene.SetLayerName(kObstacle, "Obstacle");
        scene.SetLayerName(kEnemyLayer, "Enemy");
        scene.SetLayerName(kPlayerLayer, "Player");
        manager = &scene.CreateObject("GameManager").AddComponent<GameManager>();
        // The upper end is not included: from 1 up to but not including 2, the only possible grant
        // is 1. Tests can therefore count grants exactly.
        manager->minResourceIncrement = 1;
        manager->maxResourceIncrement = 2;
        inventory = &scene.CreateObject("Inventory").AddComponent<ResourceSystem>();
        player = &scene.CreateObject("Player");
        player->tag = "Player";
        player->layer = kPlayerLayer;
        player->transform().SetPosition(playerAt);
        scene.CreateObject("Holder").AddComponent<PlayerManager>().player = player;
    }

    // Makes a new template on each call, so two trees have separate templates that share the name
    // "WoodToken".
    isles::GameObject& TokenTemplate(ResourceType type) {
        isles::GameObject& t = scene.CreateTemplate(std::string(isles::EnumName(type)) + "Token");
        t.AddComponent<AddResource>().type = type;
        return t;
    }

    // A node with `states` looks named State0 …, a solid 1×1×1 box, an obstacle and the bounce.
    DestructibleObject& Node(DestructibleType type, isles::Vec3 at, float maxHealth = 30, int states = 4) {
        isles::GameObject& go = scene.CreateObject(std::string(isles::EnumName(type)));
        go.layer = kDestructible;
        go.transform().SetPosition(at);
        go.AddComponent<isles::BoxCollider>();
        // The box, animator and obstacle are added before DestructibleObject, so they are already
        // on the object when its set-up runs.
        go.AddComponent<isles::Animator>().SetController(BounceController());
        go.AddComponent<isles::NavMeshObstacle>();
        auto& node = go.AddComponent<DestructibleObject>();
        node.type = type;
        node.maxHealth = maxHealth;
        // Equals 50 of Run's default frames of 0.1 s.
        node.regenerationDelay = 5;
        // A tree pays wood, and every other type pays stone.
        node.resourcePrefab = &TokenTemplate(type == DestructibleType::Tree ? ResourceType::Wood : ResourceType::Stone);
        // The list order is the order of creation, State0 first. The names repeat from node to
        // node, so reach a look through objectStates rather than by its name.
        for (int i = 0; i < states; ++i)
            node.objectStates.emplace_back(&scene.CreateObject("State" + std::to_string(i), &go.transform()));
        return node;
    }

    void Run(float seconds, float dt = 0.1f) {
        game_test::StepFrames(scene, seconds, dt);
    }
};

}  // namespace gathering_test
