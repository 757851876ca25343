// The one place that knows every platform subsystem: each adds its install and registration
// call here.
#include "platform/core/ComponentRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LineRenderer.h"
#include "platform/ui/OnScreenJoystick.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace isles {

void InstallPlatformSystems(Scene& scene) {
    // UI input runs with the physics phase, before the components' updates, so a click or a
    // drag of this frame's input is seen by this frame's Update.
    scene.AddSystem(FramePhase::Physics, scene.AddService(std::make_unique<UiSystem>(scene)));
    scene.AddSystem(FramePhase::Animation, scene.AddService(std::make_unique<AnimationSystem>(scene)));
    scene.AddSystem(FramePhase::Tweens, scene.AddService(std::make_unique<TweenManager>(scene)));
    (void)scene;
}

void RegisterPlatformComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& registry = ComponentRegistry::Instance();
    (void)registry;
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
    registry.Register<Animator>();
}

}  // namespace isles
