#pragma once
// A scene object: name, tag, layer, activation, one Transform and an ordered list of owned
// components. Objects belong to a scene (SceneContext), which creates and destroys them.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace isles {

class SceneContext;
class Scene;

class GameObject final : public Object {
public:
    GameObject(SceneContext& scene, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() const { return *transform_; }
    SceneContext& scene() const { return *scene_; }
    bool CompareTag(std::string_view t) const { return tag == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    // Templates live outside the live hierarchy: never updated, never found by a scene search.
    bool IsTemplate() const { return isTemplate_; }
    // Counts how often this object went from active to inactive; routines started before a
    // deactivation compare it to know they were stopped.
    uint32_t DeactivationCount() const { return deactivations_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    Component& AddComponent(std::unique_ptr<Component> c) { return Attach(std::move(c)); }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Whether a component is of T is learnt once per class (ComponentIndex.h), not cast here.
    template <class T>
    T* GetComponent() const {
        const uint32_t type = TypeIdOf<T>();
        for (auto& c : components_)
            if (c->kind_->Is(*c, type, &IsOfType<T>)) return ComponentAs<T>(c.get());
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        const uint32_t type = TypeIdOf<T>();
        for (auto& c : components_)
            if (c->kind_->Is(*c, type, &IsOfType<T>)) out.push_back(ComponentAs<T>(c.get()));
    }
    // Depth first, the object itself first; hidden objects are skipped unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_->children())
            if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (Transform* c : transform_->children())
            c->gameObject().GetComponentsInChildren(out, includeInactive);
    }
    // The object itself first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }

private:
    friend class Transform;
    friend class Scene;
    // Removes and returns a component (end-of-frame destruction).
    std::unique_ptr<Component> DetachComponent(Component& c);
    void MarkTemplate(bool isTemplate) { isTemplate_ = isTemplate; }
    // Recomputes activeInHierarchy for this subtree; returns objects whose state changed.
    void RefreshActive(std::vector<GameObject*>& changed);
    Component& Attach(std::unique_ptr<Component> c);
    // Recomputes this subtree's activation and tells the scene what changed.
    void UpdateActiveInHierarchy();

    SceneContext* scene_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool isTemplate_ = false;
    uint32_t deactivations_ = 0;
};

template <class T>
T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }

// Field-list support for references: a Ref<GameObject> names an object, a Ref<SomeComponent>
// names an object and takes the first component of that type on it.
template <class T>
Object* ResolveRefTo(GameObject* go) {
    if (!go) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) return go;
    else return go->GetComponent<T>();
}
template <class T>
GameObject* OwnerOfRef(Object* o) {
    if (!o) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) return static_cast<GameObject*>(o);
    else return &static_cast<T*>(o)->gameObject();
}
template <class T>
const char* RefTypeName() {
    if constexpr (std::is_same_v<T, GameObject>) return "GameObject";
    else if constexpr (requires { T::kTypeName; }) return T::kTypeName.data();
    else return "Component";
}

}  // namespace isles
