#pragma once
// A platform service the scene ticks at a fixed point of its frame (physics, navigation,
// animation, tweens). Systems are also services: components find them with
// scene().Service<PhysicsWorld>() and register themselves in Awake/OnEnable.
namespace isles {

enum class FramePhase {
    Physics,     // step 3: fixed steps of game time, then contact messages
    Navigation,  // step 6: agents move
    Animation,   // step 6: animators advance and fire clip events
    Tweens,      // step 7: tweens advance, completions run
};

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // Once, after the scene's objects exist and have had Awake (navmesh build happens here).
    virtual void OnSceneLoaded() {}
    // Once per frame at its phase.
    virtual void Tick() = 0;
};

}  // namespace isles
