#pragma once
// The scene: owns every object (live ones and templates), the platform systems and the frame loop.
//
// One frame (Tick):
//  1. time; 2. Start for components that have not started; 3. physics; 4. Update, class by class;
//  5. routines and delayed calls; 6. navigation, then animators; 7. tweens; 8. LateUpdate, likewise;
//  9. end of frame: due delayed destructions, then pending destructions (OnDestroy, then freed);
//  then the input's per-frame edges are cleared.
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/SceneContext.h"
#include "platform/core/SceneSystem.h"
#include "platform/core/Sprite.h"
#include "platform/input/Input.h"
#include "platform/routines/RoutineRunner.h"
#include "platform/scene/SceneSettings.h"
#include "platform/util/Random.h"

namespace isles {

class Scene final : public SceneContext {
public:
    explicit Scene(uint64_t seed = 0);
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Advances one frame of `realSeconds` real time.
    void Tick(float realSeconds);
    // Loading creates objects in batch mode: no Awake until EndBatch, which awakes all live
    // objects in creation order and tells the systems the scene is loaded.
    void BeginBatch();
    void EndBatch();

    // SceneContext
    Time& GetTime() override { return time_; }
    Random& GetRandom() override { return random_; }
    Input& GetInput() override { return input_; }
    GameObject& CreateObject(std::string name, Transform* parent = nullptr) override;
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr) override;
    GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                            Transform* parent = nullptr) override;
    void Destroy(Object& target, float delay = 0) override;
    const std::vector<Component*>& AllComponents() const override { return components_; }
    // How many components have woken (run Awake) so far: a frame that changes it brought objects
    // to life, by a spawn or by activating ones that never ran.
    uint64_t Awakenings() const { return awakenings_; }
    // How many components have run Start so far (their first frame, the one after they woke).
    uint64_t Starts() const { return starts_; }
    std::vector<GameObject*> RootObjects() const override;
    int LayerFromName(std::string_view name) const override;
    std::string LayerName(int layer) const override;

    // Templates: held by the scene outside the live hierarchy.
    GameObject& CreateTemplate(std::string name, Transform* parent = nullptr);
    // Every object the scene owns (live and templates), in creation order.
    std::vector<GameObject*> AllObjects() const;
    GameObject* FindByName(std::string_view name) const;  // first live object of that name

    // Layers and tags named by the scene file. Layer 0 is "Default".
    void SetLayerName(int layer, std::string name);
    std::vector<std::string>& Tags() { return tags_; }
    std::vector<SpriteInfo>& Sprites() { return sprites_; }
    const SpriteInfo* FindSprite(std::string_view name) const;
    // The scene file's checked "settings"; the platform systems read their sections at load.
    SceneSettings& Settings() { return settings_; }
    std::string& SourcePath() { return sourcePath_; }
    int& BuildIndex() { return buildIndex_; }

    // Systems and services.
    void AddSystem(FramePhase phase, SceneSystem& system);
    template <class T>
    T& AddService(std::unique_ptr<T> service) {
        T& ref = *service;
        services_[std::type_index(typeid(T))] = std::shared_ptr<void>(std::move(service));
        serviceCache_.clear();
        return ref;
    }
    template <class T>
    void AddServiceRef(T& service) {  // not owned
        services_[std::type_index(typeid(T))] = std::shared_ptr<void>(&service, [](void*) {});
        serviceCache_.clear();
    }
    RoutineRunner& Routines() { return *routines_; }
    // A host shares one session among the scenes it loads in turn (SceneSession.h).
    void JoinSession(std::shared_ptr<SceneSession> session) { ShareSession(std::move(session)); }
    using SceneContext::SharedSession;

protected:
    void* FindService(std::type_index type) override;

private:
    GameObject& NewObject(std::string name, Transform* parent, bool isTemplate);
    void Awaken(Component& c);
    void OnComponentAdded(Component& c) override;
    void OnActiveChanged(GameObject& go) override;
    void OnEnabledChanged(Component& c) override;
    void Enable(Component& c);
    void Disable(Component& c);
    void RunStarts();
    void RunUpdates(bool late);
    void EndOfFrame();
    void DestroyNow(GameObject& go);
    void DestroyComponentNow(Component& c);
    void MarkDestroying(GameObject& go);
    void MarkDestroying(Component& c);
    // The frame loop's components of one class, in creation order, and the hook that runs them.
    // A class's components run back to back, so the loop's indirect call always goes where it
    // went last time and is predicted; the classes run in `rank` order.
    struct ClassCalls {
        uint32_t rank;
        Component::FrameWalk walk;
        std::vector<Component*> items;
    };
    struct ClassInfo {
        uint32_t rank;
        uint32_t live = 0;  // live components of the class (started or not)
    };
    void AddFrameCall(std::vector<ClassCalls>& list, Component* c, bool late);
    ClassCalls& ClassCallsFor(std::vector<ClassCalls>& list, const Component* c, bool late);
    ClassCalls* FindClassCalls(std::vector<ClassCalls>& list, const Component* c);
    void MakeFrameRoom(const Component* c);
    void ForgetComponent(Component* c);

    Time time_;
    Random random_;
    Input input_;
    std::unique_ptr<RoutineRunner> routines_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
    std::vector<Component*> components_;                 // live components, creation order
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startBatch_;  // RunStarts' working list
    std::vector<ClassCalls> updates_, lateUpdates_;  // by rank
    // A class's rank: the order in which the scene saw the first live component of each class.
    // Templates do not count, so the classes of the loaded world come first, in the order of the
    // scene file, and a class first spawned at run time follows them.
    std::unordered_map<const ComponentKind*, ClassInfo> classes_;
    // The frame lists make room for a component when it is created, so the frame in which it
    // starts (after a reveal, say) never grows them. During the walk the lists must not change
    // shape: components made then get their room when the walk is over.
    bool walking_ = false;
    bool starting_ = false;  // RunStarts is walking startBatch_
    std::vector<const Component*> roomLater_;
    std::vector<Object*> pendingDestroy_;
    struct Delayed {
        RefBase target;
        double deadline;
    };
    std::vector<Delayed> delayedDestroy_;
    std::map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::pair<const char*, void*>> serviceCache_;  // FindService's answers, by name address
    std::map<FramePhase, std::vector<SceneSystem*>> systems_;
    std::vector<std::string> layers_;
    std::vector<std::string> tags_;
    std::vector<SpriteInfo> sprites_;
    SceneSettings settings_;
    std::string sourcePath_;
    int buildIndex_ = -1;
    uint64_t nextSequence_ = 1;
    uint64_t awakenings_ = 0;
    uint64_t starts_ = 0;
    bool batch_ = false;
};

// Installs the platform systems (physics, navigation, animation, tweens ...) into a new scene and
// registers the platform's component types. Each subsystem adds its line in SystemSetup.cpp.
void InstallPlatformSystems(Scene& scene);
void RegisterPlatformComponents();

}  // namespace isles
