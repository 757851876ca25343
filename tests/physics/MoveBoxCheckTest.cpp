// The walkers' quiet-move check (is anything the filter lets through in this box?) walks the
// broadphase's two trees itself. It must give the broadphase's own box query's answer for every
// box, filter and state of the trees: leaves freshly made or moved (the moving tree), leaves a
// collide has settled (the fixed tree), statics switched off and on, layers changed in place.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include "PhysicsTestParts.h"
#include "platform/physics/PhysicsInternal.h"

using namespace isles;
using namespace isles::test;
using physics_detail::SweepFilter;

namespace {

// The plain way: the broadphase's box query, asking every leaf it meets.
struct AnyPassing final : btBroadphaseAabbCallback {
    const SweepFilter* filter = nullptr;
    bool any = false;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj->getUserIndex() == physics_detail::kKindCollider) {
            any |= filter->Passes(*static_cast<const physics_detail::ColliderState*>(obj->getUserPointer()));
        } else if (obj->getUserIndex() == physics_detail::kKindBody) {
            for (const physics_detail::ColliderState* st :
                 static_cast<const physics_detail::BodyState*>(obj->getUserPointer())->solids)
                any |= filter->Passes(*st);
        }
        return true;
    }
};

struct Rng {
    uint32_t seed = 11;
    float operator()() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    }
    uint32_t Bits() {
        (*this)();
        return seed;
    }
};

}  // namespace

TEST(PhysicsMoveBoxCheck, AgreesWithTheBroadphaseBoxQueryThroughMovesCollidesAndSwitches) {
    Scene scene(1);
    Rng rnd;
    // More statics than the walk's first stack holds, on four layers, a few of them triggers.
    std::vector<GameObject*> statics;
    for (int i = 0; i < 160; ++i) {
        Vec3 at{rnd() * 40 - 20, rnd() * 2, rnd() * 40 - 20};
        int layer = i % 4;
        statics.push_back(i % 3 ? &MakeBox(scene, "Static", at,
                                           {0.2f + rnd() * 2, 0.2f + rnd() * 2, 0.2f + rnd() * 2}, layer, i % 11 == 0)
                                : &MakeSphere(scene, "Static", at, 0.2f + rnd(), layer));
    }
    // Walkers: kinematic spheres on layer 5 that move every frame, so their leaves keep going back
    // into the moving tree.
    std::vector<GameObject*> walkers;
    for (int i = 0; i < 12; ++i) {
        GameObject& go = MakeSphere(scene, "Walker", {rnd() * 30 - 15, 0.5f, rnd() * 30 - 15}, 0.5f, 5);
        go.AddComponent<Rigidbody>().SetKinematic(true);
        walkers.push_back(&go);
    }
    // A kinematic body with two child colliders on different layers, and dynamic balls that fall.
    GameObject& cart = scene.CreateObject("Cart");
    cart.transform().SetPosition({0, 0.5f, 0});
    cart.AddComponent<Rigidbody>().SetKinematic(true);
    for (int k = 0; k < 2; ++k) {
        GameObject& part = MakeBox(scene, "Part", {k * 1.5f, 0.5f, 0}, {1, 1, 1}, 6 + k);
        part.transform().SetParent(&cart.transform());
    }
    for (int i = 0; i < 6; ++i)
        MakeSphere(scene, "Ball", {rnd() * 20 - 10, 3 + rnd() * 3, rnd() * 20 - 10}, 0.4f, 1)
            .AddComponent<Rigidbody>();

    PhysicsWorld& physics = Physics(scene);
    auto& broadphase = const_cast<btBroadphaseInterface&>(physics_detail::BroadphaseOf(physics));
    const auto& dbvt = static_cast<const btDbvtBroadphase&>(broadphase);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const uint32_t masks[] = {0xffffffffu, 1u << 2, 1u << 5, (1u << 6) | (1u << 1), 1u << 7, 0};
    const Transform* ignores[] = {nullptr, &walkers[0]->transform(), &cart.transform()};
    int yes = 0, no = 0, withBothTrees = 0;
    auto checkBoxes = [&](int frame) {
        physics.SyncTransforms();
        if (dbvt.m_sets[0].m_leaves > 0 && dbvt.m_sets[1].m_leaves > 0) ++withBothTrees;
        for (int q = 0; q < 120; ++q) {
            btVector3 c(rnd() * 44 - 22, rnd() * 4 - 1, rnd() * 44 - 22);
            float h = q % 10 == 0 ? 0.0f : rnd() * 3;  // every tenth a point
            btVector3 ext(h, h * (0.5f + rnd()), h);
            btVector3 lo = c - ext, hi = c + ext;
            if (q % 17 == 1) std::swap(lo[q % 3], hi[q % 3]);  // inside out on one axis
            if (q % 23 == 2) lo[q % 3] = nan;
            if (q % 29 == 3) {  // everything
                lo = btVector3(-1e9f, -1e9f, -1e9f);
                hi = -lo;
            }
            SweepFilter filter;
            filter.bits = q % 7 == 6 ? rnd.Bits() : masks[q % 6];
            filter.triggers = q % 2 == 0;
            filter.ignore = ignores[q % 3];
            AnyPassing plain;
            plain.filter = &filter;
            broadphase.aabbTest(lo, hi, plain);
            bool got = physics_detail::AnyPassingInBox(broadphase, lo, hi, filter);
            ASSERT_EQ(got, plain.any) << "frame " << frame << " box " << q;
            (got ? yes : no)++;
        }
    };
    for (int frame = 0; frame < 60; ++frame) {
        for (size_t i = 0; i < walkers.size(); ++i) {
            Transform& t = walkers[i]->transform();
            float a = 0.05f * static_cast<float>(frame) + static_cast<float>(i);
            t.SetPosition(t.position() + Vec3{0.3f * std::cos(a), 0, 0.3f * std::sin(a)});
        }
        cart.transform().SetPosition({std::sin(0.1f * static_cast<float>(frame)) * 8, 0.5f, 0});
        if (frame % 5 == 2) {
            for (int k = frame % 7; k < 160; k += 9) statics[static_cast<size_t>(k)]->SetActive(false);
            checkBoxes(frame);
        }
        if (frame % 5 == 3) {
            for (GameObject* s : statics) s->SetActive(true);
            statics[static_cast<size_t>(frame)]->layer = (statics[static_cast<size_t>(frame)]->layer + 1) % 8;
        }
        checkBoxes(frame);
        scene.Tick(1.0f / 60);
        checkBoxes(frame);
    }
    // Both answers came up often, and often with leaves in both trees.
    EXPECT_GT(yes, 1000);
    EXPECT_GT(no, 1000);
    EXPECT_GT(withBothTrees, 60);
}
