/*
 * Fires one projectile per call: it copies the bullet template at the muzzle, pushes it along the
 * shooter's facing, hands it the Enemy's weapon damage and schedules its removal.
 */
#include "Bandit.h"

#include "Bullet.h"
#include "Enemy.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/physics/Rigidbody.h"
#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"

using namespace isles;

ISLES_REGISTER_COMPONENT(Bandit)

void Bandit::Reflect(Archive& ar) {
    Field(ar, "firePoint", firePoint);
    Field(ar, "Bullet", Bullet);
    Field(ar, "bulletSpeed", bulletSpeed);
}

void Bandit::Operations(OperationTable& ops) { ops.Add("Shoot", [this] { Shoot(); }); }

void Bandit::Shoot() {
    Enemy* enemy = GetComponent<Enemy>();
    // Without an Enemy the shot still flies but carries 0 damage.
    float dmg = enemy ? enemy->weaponDamage : 0;
    if (!Bullet) {
        Log::Error(Format("Bandit on {0}: no Bullet template to shoot", gameObject().name));
        return;
    }
    // The muzzle gives only the starting point; the direction comes from this object's own
    // transform.
    Vec3 muzzle = firePoint ? firePoint->position() : transform().position();
    GameObject* shot = scene().Instantiate(*Bullet, muzzle, Quat{});
    if (!shot) return;
    if (auto* body = shot->GetComponent<Rigidbody>())
        body->AddForce(transform().forward() * bulletSpeed, ForceMode::Impulse);
    else
        Log::Error(Format("Bandit on {0}: the bullet {1} has no Rigidbody; it stays where it was fired",
                          gameObject().name, shot->name));
    // The leading :: is needed because the field named Bullet hides the class of that name inside
    // Bandit.
    if (auto* bullet = shot->GetComponent<::Bullet>()) bullet->damage = dmg;
    scene().Destroy(*shot, kBulletSeconds);
}
