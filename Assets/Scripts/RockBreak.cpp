#include "RockBreak.h"

#include <algorithm>
#include <vector>

#include "Exploded.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneContext.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/util/Random.h"

using namespace isles;

ISLES_REGISTER_COMPONENT(RockBreak)

void RockBreak::Reflect(Archive& ar) {
    Field(ar, "layerMask", layerMask);
    Field(ar, "_explosionRadius", _explosionRadius);
    Field(ar, "_explosionForce", _explosionForce);
    Field(ar, "exploded", exploded_, kState);
}

// Pieces of an older debris object nearby are on the same layers, so they are flung again and
// get a fresh timer. A piece made of several colliders is flung once, not once per collider.
void RockBreak::Explode() {
    if (exploded_) return;
    auto* physics = scene().Service<PhysicsWorld>();
    Vec3 c = transform().position();
    std::vector<Rigidbody*> flung;
    for (Collider* collider : physics->OverlapSphere(c, _explosionRadius, layerMask)) {
        Rigidbody* body = collider->attachedRigidbody();
        if (!body || std::find(flung.begin(), flung.end(), body) != flung.end()) continue;
        flung.push_back(body);
        body->SetKinematic(false);
        body->SetUseGravity(true);
        body->AddExplosionForce(_explosionForce, c, _explosionRadius, kUpwardsModifier);
        float timer = scene().GetRandom().Range(kMinFallDelay, kMaxFallDelay);
        if (auto* piece = body->gameObject().GetComponent<Exploded>()) piece->Fling(timer);
    }
    exploded_ = true;
}
