/*
 * Lets a physics test set up a scene in a few lines, step it and compare the results as plain
 * strings. MakeBox and MakeSphere return the new object, so a test can go on to move it, parent it
 * or give it a Rigidbody or a ContactLog. Scene::Tick or RunFor then steps the scene, and the log
 * gathers contact messages in the order they arrive. Names turns a query's colliders into names,
 * keeping their order, for comparison with an expected list.
 */
#pragma once
// Small builders and a contact recorder for the physics tests.
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"

namespace isles::test {

// Writes every contact message it gets as "enter:Other", "exit:Other" or "collide:Other".
class ContactLog final : public Behaviour {
    ISLES_COMPONENT(ContactLog)
public:
    std::vector<std::string> lines;
    std::vector<Collision> collisions;
    void OnTriggerEnter(Collider& other) override { lines.push_back("enter:" + other.name()); }
    void OnTriggerExit(Collider& other) override { lines.push_back("exit:" + other.name()); }
    void OnCollisionEnter(Collision& c) override {
        lines.push_back("collide:" + c.collider->name());
        collisions.push_back(c);
    }
    // Compares whole lines, prefix included, so "collide:Ground" does not count an "enter:Ground".
    int Count(const std::string& line) const {
        int n = 0;
        for (auto& l : lines) n += l == line;
        return n;
    }
};

inline PhysicsWorld& Physics(Scene& scene) { return *scene.Service<PhysicsWorld>(); }

inline GameObject& MakeBox(Scene& scene, std::string name, Vec3 pos, Vec3 size = {1, 1, 1}, int layer = 0,
                           bool trigger = false) {
    GameObject& go = scene.CreateObject(std::move(name));
    go.layer = layer;
    go.transform().SetPosition(pos);
    auto& box = go.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    return go;
}

inline GameObject& MakeSphere(Scene& scene, std::string name, Vec3 pos, float radius = 0.5f, int layer = 0) {
    GameObject& go = scene.CreateObject(std::move(name));
    go.layer = layer;
    go.transform().SetPosition(pos);
    go.AddComponent<SphereCollider>().SetRadius(radius);
    return go;
}

// Rounds to the nearest whole frame: 2 s at 1/60 comes to about 120.5 before the cast, so 120
// ticks. Without the added half, a quotient of 119.9999 would lose a frame.
inline void RunFor(Scene& scene, float seconds, float frame = 1.0f / 60) {
    int frames = static_cast<int>(seconds / frame + 0.5f);
    for (int i = 0; i < frames; ++i) scene.Tick(frame);
}

inline std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->name());
    return out;
}

}  // namespace isles::test
