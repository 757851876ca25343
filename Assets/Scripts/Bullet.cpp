/*
 * Passes its damage to the Player component when the object it hits is tagged "Player", then
 * destroys itself whatever it hit.
 */
#include "Bullet.h"

#include "Player.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/physics/Collision.h"

using namespace isles;

ISLES_REGISTER_COMPONENT(Bullet)

void Bullet::Reflect(Archive& ar) { Field(ar, "damage", damage, kState); }

void Bullet::OnCollisionEnter(Collision& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag("Player"))
        HandlePlayerCollision(*collision.gameObject);
    scene().Destroy(gameObject());
}

void Bullet::HandlePlayerCollision(GameObject& player) {
    // The tag alone is not enough: a tagged object without a Player component takes no damage.
    if (auto* avatar = player.GetComponent<Player>()) avatar->TakeDamage(damage);
}
