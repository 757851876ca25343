#include "Projectile.h"

#include "Player.h"
#include "RockBreak.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/physics/Collision.h"
#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"

using namespace isles;

ISLES_REGISTER_COMPONENT(Projectile)

void Projectile::Reflect(Archive& ar) {
    Field(ar, "brokenRockPrefab", brokenRockPrefab);
    Field(ar, "damage", damage, kState);
}

void Projectile::Start() { scene().Destroy(gameObject(), kLifetime); }

// The physics stops telling an object about contacts once it is marked for destruction, so a
// rock that touches the player and an island in one step breaks (and hurts) only once.
void Projectile::OnCollisionEnter(Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other) return;
    if (other->CompareTag("Island")) SpawnBrokenProjectile();
    else if (other->CompareTag("Player")) HandlePlayerCollision(*other);
}

void Projectile::HandlePlayerCollision(GameObject& player) {
    if (auto* avatar = player.GetComponent<Player>()) avatar->TakeDamage(damage);
    SpawnBrokenProjectile();
}

void Projectile::SpawnBrokenProjectile() {
    if (brokenRockPrefab) {
        Transform& t = transform();
        GameObject* debris = scene().Instantiate(*brokenRockPrefab, t.position(), t.rotation());
        if (auto* exploder = debris ? debris->GetComponent<RockBreak>() : nullptr) exploder->Explode();
    } else {
        Log::Error(Format("Projectile on {0}: no brokenRockPrefab; the rock breaks without debris", gameObject().name));
    }
    scene().Destroy(gameObject());
}
