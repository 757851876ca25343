#include "CharacterMover.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"

using namespace isles;

void CharacterMover::Reflect(Archive& ar) {
    Field(ar, "blockers", blockers);
    Field(ar, "ground", ground);
    Field(ar, "radius", radius);
    Field(ar, "height", height);
}

Vec3 CharacterMover::Move(Vec3 motion) {
    Transform& t = transform();
    const Vec3 from = t.position();
    auto* physics = scene().Service<PhysicsWorld>();
    if (!physics) {
        t.SetPosition(from + motion);
        return motion;
    }
    Vec3 to = Slide(*physics, from, motion);
    if (!OnGround(to)) {
        // At the edge: keep the part of the step that runs along it.
        Vec3 alongX = Slide(*physics, from, {motion.x, 0, 0});
        Vec3 alongZ = Slide(*physics, from, {0, 0, motion.z});
        to = motion.x != 0 && OnGround(alongX) ? alongX : motion.z != 0 && OnGround(alongZ) ? alongZ : from;
    }
    t.SetPosition(to);
    return to - from;
}

bool CharacterMover::OnGround(Vec3 feet) {
    if (ground.Bits(scene()) == 0) return true;
    auto* physics = scene().Service<PhysicsWorld>();
    if (!physics) return true;
    RaycastHit hit;
    return physics->Raycast(feet + Vec3{0, kProbeHeight, 0}, {0, -1, 0}, kProbeHeight + kProbeDepth, ground, hit,
                            QueryTriggers::Ignore);
}

Vec3 CharacterMover::Slide(PhysicsWorld& physics, Vec3 feet, Vec3 motion) {
    if (blockers.Bits(scene()) == 0) return feet + motion;
    const Vec3 lift{0, kFootClearance + 0.5f * height, 0};
    MoveSettings settings;
    settings.mask = LayerMask::FromBits(blockers.Bits(scene()));  // a copy of the names would allocate
    settings.ignore = &transform();
    MoveResult r = physics.MoveAndSlide(feet + lift, CastShape{radius, height}, motion, settings);
    Vec3 out = r.position - lift;
    out.y = feet.y;  // the walk is flat: a slide up or down a slanted surface does not lift the feet
    return out;
}

ISLES_REGISTER_COMPONENT(CharacterMover)
