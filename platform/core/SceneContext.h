#pragma once
// The narrow interface through which a component reaches its scene: time, random source, input,
// creating, copying, finding and destroying objects, layer names, and the scene's services
// (physics, navigation, tweens, routines ...), looked up by type so core knows none of them.
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/SceneSession.h"
#include "platform/core/Time.h"
#include "platform/core/TypeId.h"
#include "platform/util/Math.h"

namespace isles {

class Random;
class Input;

class SceneContext {
public:
    virtual ~SceneContext() = default;

    virtual Time& GetTime() = 0;
    virtual Random& GetRandom() = 0;
    virtual Input& GetInput() = 0;

    // A new, empty, active object (under `parent` when given). Components added to it get Awake
    // at once when it is active.
    virtual GameObject& CreateObject(std::string name, Transform* parent = nullptr) = 0;
    // Copies a template (or any object) with its whole hierarchy and designer fields; references
    // that led inside the original lead to the copy's counterparts. Awake runs at once.
    virtual GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr) = 0;
    virtual GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                                    Transform* parent = nullptr) = 0;
    // Destroys an object (with its children) or one component at the end of the frame, or after
    // `delay` seconds of game time.
    virtual void Destroy(Object& target, float delay = 0) = 0;

    // Live components in creation order (a scene search walks these).
    virtual const std::vector<Component*>& AllComponents() const = 0;
    // Root objects of the live hierarchy, in creation order.
    virtual std::vector<GameObject*> RootObjects() const = 0;

    virtual int LayerFromName(std::string_view name) const = 0;  // -1 when unknown
    virtual std::string LayerName(int layer) const = 0;

    template <class T>
    T* Service() { return static_cast<T*>(FindService(std::type_index(typeid(T)))); }

    // The scene's one instance of T (a controller or registry the game reaches through its
    // class), or null when none took the place or it is gone. Component::TakeInstancePlace
    // writes it: only the component itself can.
    template <class T>
    T* Instance() const {
        uint32_t id = TypeIdOf<T>();
        return id < instances_.size() ? static_cast<T*>(instances_[id].GetObject()) : nullptr;
    }
    // The live components of T's class or a subclass, in creation order, destroyed-marked and
    // inactive ones included: the list behind the scene searches.
    template <class T>
    const std::vector<Component*>& ComponentsOfType() {
        return index_.ListOf(TypeIdOf<T>(), &IsOfType<T>, AllComponents());
    }
    // This scene's objects: every handle made here resolves in this table and nowhere else.
    const ObjectTable& Objects() const { return objects_; }
    // Values that outlive this scene when its host loads the next one.
    SceneSession& Session() { return *session_; }

protected:
    virtual void* FindService(std::type_index type) = 0;
    // The scene keeps it in step with AllComponents().
    ComponentIndex& Index() { return index_; }
    void ShareSession(std::shared_ptr<SceneSession> session) { session_ = std::move(session); }
    const std::shared_ptr<SceneSession>& SharedSession() const { return session_; }

private:
    friend class GameObject;
    friend class Component;
    friend class Behaviour;
    // What GameObject and Behaviour tell the scene when things change.
    virtual void OnComponentAdded(Component& c) = 0;
    virtual void OnActiveChanged(GameObject& go) = 0;
    virtual void OnEnabledChanged(Component& c) = 0;

    void SetInstance(uint32_t typeId, const Object& holder) {
        if (typeId >= instances_.size()) instances_.resize(typeId + 1);
        instances_[typeId] = RefBase(&holder);
    }

    // Declared first among the scene's members, so it outlives every object.
    ObjectTable objects_;
    std::vector<RefBase> instances_;  // by TypeIdOf
    ComponentIndex index_;
    std::shared_ptr<SceneSession> session_ = std::make_shared<SceneSession>();
};

// The one active object of a kind: the first found among live, active objects, in creation order.
// Searches read the scene's index of its components by class (ComponentIndex.h): the cost is that
// of the matches skipped before the first active one, whatever the size of the scene.
template <class T>
T* FindObjectOfType(SceneContext& scene, bool includeInactive = false) {
    for (Component* c : scene.ComponentsOfType<T>()) {
        if (c->IsDestroying()) continue;
        if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
        return ComponentAs<T>(c);
    }
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(SceneContext& scene, bool includeInactive = false) {
    std::vector<T*> out;
    for (Component* c : scene.ComponentsOfType<T>()) {
        if (c->IsDestroying()) continue;
        if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
        out.push_back(ComponentAs<T>(c));
    }
    return out;
}

}  // namespace isles
