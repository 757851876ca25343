#pragma once
// Base of everything that lives on a GameObject. Lifecycle hooks, in call order: Awake when the
// object is created (or first becomes active), Start just before the component's first frame,
// Update every frame, LateUpdate after all updates, contact messages from physics, OnDestroy.
// OnEnable/OnDisable tell platform services when a component starts or stops taking part.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/ComponentIndex.h"
#include "platform/core/Object.h"
#include "platform/core/Reflect.h"
#include "platform/core/TypeId.h"

namespace isles {

class GameObject;
class Transform;
namespace component_detail {
struct FrameWalker;
}
class SceneContext;
class Scene;
class Collider;
struct Collision;

// Operations a component offers to animation events and button bindings, by name.
class OperationTable {
public:
    void Add(std::string name, std::function<void()> op);
    void Add(std::string name, std::function<void(const std::string& arg)> op);
    bool Call(std::string_view name, const std::string& arg) const;
    bool Has(std::string_view name) const;

private:
    struct Entry {
        std::string name;
        std::function<void(const std::string&)> op;
    };
    std::vector<Entry> entries_;
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const { return *transform_; }
    SceneContext& scene() const;

    // Name used in scene files and dumps; set by ISLES_COMPONENT.
    virtual std::string_view TypeName() const = 0;
    virtual std::unique_ptr<Component> NewOfSameType() const = 0;
    virtual void Reflect(Archive&) {}
    virtual void Operations(OperationTable&) {}
    // Calls an operation by name; false when this component offers none of that name.
    bool CallOperation(std::string_view name, const std::string& arg = {});
    // Builds the operation table now rather than at the first call (an animator does it for its
    // object's components when it wakes, so the first event of a spawned enemy allocates nothing).
    void PrepareOperations();

    // Hooks. The default Update/LateUpdate mark the class as not needing frames, so the frame
    // loop stops visiting it after one call.
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() { wantsUpdate_ = false; }
    virtual void LateUpdate() { wantsLateUpdate_ = false; }
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Behaviours can be switched off; plain components are always enabled.
    virtual bool IsEnabled() const { return true; }
    bool IsActiveAndEnabled() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // The scene's bookkeeping for its frame loop; only the scene writes it. Services that keep
    // lists in creation order (physics, navigation) read `sequence`.
    struct LifeState {
        bool awoken = false;
        bool started = false;
        bool enabledNotified = false;  // OnEnable delivered and not yet undone
        bool tornDown = false;         // OnDestroy delivered (a batch may name it twice)
        // enabledNotified and not destroying, kept so by the scene: the one byte its frame walk
        // tests per component.
        bool runsFrames = false;
        uint64_t sequence = 0;         // creation order
    };
    const LifeState& Life() const { return life_; }

    // Runs Update (or LateUpdate) of the components in [begin, end), all of one class, in order,
    // passing over those not active, enabled and alive; a component that turns out to have no
    // such hook of its own (frameless) leaves a null in its slot, and the walk returns true. The
    // frame loop keeps one for each class it runs: the class's hook is called by name inside the
    // loop, so it is inlined there, and the loop costs no call per component.
    using FrameWalk = bool (*)(Component** begin, Component** end);

protected:
    // Takes this scene's one place for T (SceneContext::Instance<T>); T is the caller's class.
    template <class T>
    void TakeInstancePlace() {
        static_assert(std::is_base_of_v<Component, T>);
        TakeInstancePlace(TypeIdOf<T>());
    }

private:
    friend class GameObject;
    friend class ComponentIndex;
    friend class Scene;
    friend struct component_detail::FrameWalker;
    LifeState& MutableLife() { return life_; }
    bool WantsUpdate() const { return wantsUpdate_; }
    bool WantsLateUpdate() const { return wantsLateUpdate_; }
    // Null unless this object's class is the one that wrote ISLES_COMPONENT (a subclass without
    // its own would call its parent's hook): the scene then calls through the virtual table.
    virtual FrameWalk DirectFrameWalk(bool /*late*/) const { return nullptr; }
    void TakeInstancePlace(uint32_t typeId);
    ComponentKind* Kind() const { return kind_; }
    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;  // its object's, kept here: one load less on every frame's hot paths
    ComponentKind* kind_ = nullptr;  // the scene's record of this class, set when attached
    std::unique_ptr<OperationTable> operations_;  // built on the first CallOperation
    LifeState life_;
    bool wantsUpdate_ = true;
    bool wantsLateUpdate_ = true;
};

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool IsEnabled() const override { return enabled_; }

private:
    bool enabled_ = true;
};

namespace component_detail {
struct FrameWalker {
    // `hook` runs one component's Update or LateUpdate.
    template <bool kLate, class Hook>
    static bool Walk(Component** p, Component** const end, Hook hook) {
        bool dropped = false;
        auto visit = [&](Component** at) {
            Component* c = *at;
            // Kept equal to "active, enabled and not destroying" by the scene, so the walk reads
            // one byte of the component's own memory.
            if (!c->life_.runsFrames) return;
            hook(*c);
            if (kLate ? !c->wantsLateUpdate_ : !c->wantsUpdate_) {
                *at = nullptr;
                dropped = true;
            }
        };
        // Components live in separate allocations: while one runs, fetch the one eight ahead (the
        // last eight fetch nothing, so the main loop needs no bounds test for it).
        Component** const fetchEnd = end - p > 8 ? end - 8 : p;
        for (; p < fetchEnd; ++p) {
            __builtin_prefetch(p[8]);
            visit(p);
        }
        for (; p < end; ++p) visit(p);
        return dropped;
    }
};
}  // namespace component_detail

}  // namespace isles

// Inside a component class: names it and lets Instantiate make an empty one of the same type.
#define ISLES_COMPONENT(Type)                                                                   \
public:                                                                                         \
    static constexpr std::string_view kTypeName = #Type;                                        \
    std::string_view TypeName() const override { return kTypeName; }                            \
    std::unique_ptr<::isles::Component> NewOfSameType() const override {                        \
        return std::make_unique<Type>();                                                        \
    }                                                                                           \
                                                                                                \
private:                                                                                        \
    ::isles::Component::FrameWalk DirectFrameWalk(bool late) const override {                   \
        if (typeid(*this) != typeid(Type)) return nullptr;                                      \
        if (late)                                                                               \
            return [](::isles::Component** begin, ::isles::Component** end) {                   \
                return ::isles::component_detail::FrameWalker::Walk<true>(                      \
                    begin, end, [](::isles::Component& c) { static_cast<Type&>(c).Type::LateUpdate(); }); \
            };                                                                                  \
        return [](::isles::Component** begin, ::isles::Component** end) {                       \
            return ::isles::component_detail::FrameWalker::Walk<false>(                         \
                begin, end, [](::isles::Component& c) { static_cast<Type&>(c).Type::Update(); });  \
        };                                                                                      \
    }
