// The one place that knows every platform subsystem: each adds its install and registration
// call here.
#include <mutex>

#include "platform/core/ComponentRegistry.h"
#include "platform/mesh/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/tween/TweenManager.h"
#include "platform/util/ScratchList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LineRenderer.h"
#include "platform/ui/OnScreenJoystick.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace isles {

namespace {

// Navmesh geometry is the solid colliders of the walkable objects: this is where navigation
// (which knows no physics) gets their triangles.
// `asIfShown`: hidden children and switched-off colliders count too (the most it can give).
template <bool asIfShown>
void AppendColliderTriangles(GameObject& go, bool includeChildren, std::vector<Vec3>& verts,
                             std::vector<int>& indices) {
    ScratchList<Collider*>::Lease colliders(ScratchList<Collider*>::ForThread());
    go.GetComponents(*colliders);
    for (Collider* c : *colliders)
        if (!c->isTrigger() && (asIfShown || c->enabled())) c->AppendWorldTriangles(verts, indices);
    if (!includeChildren) return;
    for (Transform* child : go.transform().children()) {
        GameObject& g = child->gameObject();
        if ((!asIfShown && !g.activeInHierarchy()) || g.GetComponent<NavMeshSurface>()) continue;
        AppendColliderTriangles<asIfShown>(g, true, verts, indices);
    }
}

}  // namespace

void InstallPlatformSystems(Scene& scene) {
    // Physics first in its phase: fixed steps and contact messages come before UI input.
    auto& physics = scene.AddService(
        std::make_unique<PhysicsWorld>(scene, [&scene] { return scene.Settings().physics; }));
    scene.AddSystem(FramePhase::Physics, physics);
    auto& navigation = scene.AddService(
        std::make_unique<NavigationWorld>(scene, [&scene] { return scene.Settings().navigation; }));
    navigation.SetGeometrySource(AppendColliderTriangles<false>);
    navigation.SetGeometryRoomSource(AppendColliderTriangles<true>);
    scene.AddSystem(FramePhase::Navigation, navigation);
    // UI input runs with the physics phase, before the components' updates, so a click or a
    // drag of this frame's input is seen by this frame's Update.
    scene.AddSystem(FramePhase::Physics, scene.AddService(std::make_unique<UiSystem>(scene)));
    scene.AddSystem(FramePhase::Animation, scene.AddService(std::make_unique<AnimationSystem>(scene)));
    scene.AddSystem(FramePhase::Tweens, scene.AddService(std::make_unique<TweenManager>(scene)));
    (void)scene;
}

void RegisterPlatformComponents() {
    // Every scene calls this, and scenes may be built on several threads at once.
    static std::once_flag once;
    std::call_once(once, [] {
        auto& registry = ComponentRegistry::Instance();
        registry.Register<UiRect>();
        registry.Register<Image>();
        registry.Register<TextLabel>();
        registry.Register<Button>();
        registry.Register<Slider>();
        registry.Register<OpacityGroup>();
        registry.Register<Canvas>();
        registry.Register<Camera>();
        registry.Register<OnScreenJoystick>();
        registry.Register<LineRenderer>();
        registry.Register<LayoutGroup>();
        registry.Register<Animator>();
        registry.Register<BoxCollider>();
        registry.Register<SphereCollider>();
        registry.Register<CapsuleCollider>();
        registry.Register<MeshCollider>();
        registry.Register<Rigidbody>();
        registry.Register<NavMeshSurface>();
        registry.Register<NavMeshAgent>();
        registry.Register<NavMeshObstacle>();
        registry.Register<MeshRenderer>();
    });
}

}  // namespace isles
