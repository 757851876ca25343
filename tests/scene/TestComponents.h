#pragma once
// Small components for the scene tests: they record their hooks into a shared journal.
#include <string>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneContext.h"
#include "platform/routines/RoutineRunner.h"

namespace isles::test {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

// Label given to the next Recorder made in code (Awake runs inside AddComponent).
inline std::string& NextLabel() {
    static std::string l = "r";
    return l;
}

class Recorder : public Behaviour {
    ISLES_COMPONENT(Recorder)
public:
    std::string label = NextLabel();
    int counter = 0;
    Ref<GameObject> other;
    Ref<Recorder> peer;
    std::vector<int> numbers;
    Ref<GameObject> spawnTemplate;  // Update instantiates it once when set

    void Reflect(Archive& ar) override {
        Field(ar, "label", label);
        Field(ar, "counter", counter);
        Field(ar, "other", other);
        Field(ar, "peer", peer);
        Field(ar, "numbers", numbers);
        Field(ar, "spawnTemplate", spawnTemplate);
        Field(ar, "updates", updates, kState);
    }
    void Awake() override { Journal().push_back(label + ".Awake"); }
    void Start() override { Journal().push_back(label + ".Start"); }
    void Update() override {
        ++updates;
        Journal().push_back(label + ".Update");
        if (spawnTemplate) {
            GameObject* t = spawnTemplate.Get();
            spawnTemplate.Reset();
            scene().Instantiate(*t);
        }
    }
    void LateUpdate() override { Journal().push_back(label + ".Late"); }
    void OnEnable() override { Journal().push_back(label + ".Enable"); }
    void OnDisable() override { Journal().push_back(label + ".Disable"); }
    void OnDestroy() override { Journal().push_back(label + ".Destroy"); }
    int updates = 0;
};

// Overrides no per-frame hook.
class Passive : public Component {
    ISLES_COMPONENT(Passive)
public:
    float speed = 1.5f;
    void Reflect(Archive& ar) override { Field(ar, "speed", speed); }
};

// Has a field named like the key that names a component's kind.
class Typed : public Component {
    ISLES_COMPONENT(Typed)
public:
    std::string type = "none";
    void Reflect(Archive& ar) override { Field(ar, "type", type); }
};

inline void RegisterTestComponents() {
    ComponentRegistry::Instance().Register<Recorder>();
    ComponentRegistry::Instance().Register<Passive>();
    ComponentRegistry::Instance().Register<Typed>();
}

}  // namespace isles::test
