/*
 * Assembles the objects that combat tests throw, shoot and break. The rig names the layers and
 * adds the player first; a test then adds boxes, or builds templates by stacking the helpers, a
 * ball becoming a bullet or a rock and a row of pieces becoming debris. The scene owns everything,
 * so returned references and stored pointers last no longer than the rig or the object itself.
 */
#pragma once
// A small combat world: named layers, the player (tagged "Player", a solid 1×2×1 box, 100 health)
// with its Awakening and the player holder, and builders for walls, islands, thrown rocks, bullets and debris.
#include <string>

#include "Awakening.h"
#include "Bullet.h"
#include "Exploded.h"
#include "Player.h"
#include "PlayerManager.h"
#include "Projectile.h"
#include "RockBreak.h"
#include "StepFrames.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"

namespace combat_test {

constexpr int kEnemyLayer = 10;
constexpr int kPlayerLayer = 11;
constexpr int kDebrisLayer = 12;

inline void NameLayers(isles::Scene& scene) {
    scene.SetLayerName(kEnemyLayer, "Enemy");
    scene.SetLayerName(kPlayerLayer, "Player");
    scene.SetLayerName(kDebrisLayer, "Debris");
}

// `at` is the middle of the two-unit-high box, so the rig's default of (0, 1, 0) puts its
// underside at y = 0. The holder gets a pointer to the player, which the scene owns.
inline Player& AddPlayer(isles::Scene& scene, isles::Vec3 at) {
    isles::GameObject& go = scene.CreateObject("Player");
    go.tag = "Player";
    go.layer = kPlayerLayer;
    go.transform().SetPosition(at);
    go.AddComponent<isles::BoxCollider>().SetSize({1, 2, 1});
    auto& player = go.AddComponent<Player>();
    go.AddComponent<Awakening>();
    player.health = 100;
    scene.CreateObject("Holder").AddComponent<PlayerManager>().player = &go;
    return player;
}

struct CombatRig {
    isles::Scene scene{7};
    isles::GameObject* playerGo = nullptr;
    Player* player = nullptr;

    explicit CombatRig(isles::Vec3 playerAt = {0, 1, 0}) {
        NameLayers(scene);
        player = &AddPlayer(scene, playerAt);
        playerGo = &player->gameObject();
    }

    // A box gets a collider but no Rigidbody, so it serves as fixed scenery. The tag decides what
    // it stands for in a test.
    isles::GameObject& Box(std::string name, isles::Vec3 at, std::string tag = "Untagged",
                           isles::Vec3 size = {1, 1, 1}) {
        isles::GameObject& go = scene.CreateObject(std::move(name));
        go.tag = std::move(tag);
        go.transform().SetPosition(at);
        go.AddComponent<isles::BoxCollider>().SetSize(size);
        return go;
    }

    // A 0.25-radius ball with a body; `gravity` off keeps a shot straight.
    isles::GameObject& Ball(isles::GameObject& go, bool gravity) {
        go.AddComponent<isles::SphereCollider>().SetRadius(0.25f);
        go.AddComponent<isles::Rigidbody>().SetUseGravity(gravity);
        return go;
    }

    // Made without gravity so that a test can predict the hit from the direction alone.
    isles::GameObject& BulletTemplate() {
        isles::GameObject& t = Ball(scene.CreateTemplate("Bullet"), false);
        t.AddComponent<Bullet>();
        return t;
    }

    // Debris made of `pieces` kinematic cubes on the debris layer, in a row 0.6 apart along x.
    isles::GameObject& Debris(isles::GameObject& root, int pieces) {
        auto& breaker = root.AddComponent<RockBreak>();
        // The mask covers the debris layer alone, so a piece put on another layer falls outside
        // it.
        breaker.layerMask = isles::LayerMask::Layer(kDebrisLayer);
        for (int i = 0; i < pieces; ++i) Piece(root, {0.6f * static_cast<float>(i), 0, 0});
        return root;
    }

    // Kinematic at first, so the piece holds its place relative to the parent instead of falling.
    // Pass another `layer` to get a piece that the breaker's mask leaves out.
    isles::GameObject& Piece(isles::GameObject& parent, isles::Vec3 local, int layer = kDebrisLayer) {
        isles::GameObject& piece = scene.CreateObject("Piece", &parent.transform());
        piece.layer = layer;
        piece.transform().SetLocalPosition(local);
        auto& mesh = piece.AddComponent<isles::MeshCollider>();
        mesh.SetPrimitive("Cube");
        mesh.SetConvex(true);
        piece.AddComponent<isles::Rigidbody>().SetKinematic(true);
        piece.AddComponent<Exploded>();
        return piece;
    }

    // Three pieces, at x = 0, 0.6 and 1.2 from the root.
    isles::GameObject& DebrisTemplate() { return Debris(scene.CreateTemplate("Debris"), 3); }

    // Gravity is switched on here but has no effect while the body is kinematic; it starts to pull
    // once the throw makes the rock dynamic. `debris` is stored as the object to break into.
    isles::GameObject& RockTemplate(isles::GameObject* debris) {
        isles::GameObject& t = Ball(scene.CreateTemplate("Rock"), true);
        t.GetComponent<isles::Rigidbody>()->SetKinematic(true);  // the throw makes it dynamic
        t.AddComponent<Projectile>().brokenRockPrefab = debris;
        return t;
    }

    // Whole frames of `dt` until `seconds` have passed.
    void Run(float seconds, float dt = 0.02f) {
        game_test::StepFrames(scene, seconds, dt);
    }
    // Skips templates, which share names with their copies, and objects already marked for
    // destruction, so something destroyed in this frame no longer counts.
    int Count(std::string_view name) {
        int n = 0;
        for (isles::GameObject* go : scene.AllObjects())
            n += go->name == name && !go->IsTemplate() && !go->IsDestroying();
        return n;
    }
};

}  // namespace combat_test
