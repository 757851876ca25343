#pragma once
// A shipped scene played with its input script the way `isles --headless --input` plays it:
// 60 frames a second, the script applied at the start of each frame, a fixed seed.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ResourceSystem.h"
#include "platform/core/SceneContext.h"
#include "platform/scene/InputScript.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneFile.h"

inline const std::string kScenes = std::string(ISLES_SOURCE_DIR) + "/Assets/Scenes/";

struct ScriptedRun {
    isles::Scene scene;
    isles::InputScript script;
    int frame = 0;

    // File names are relative to Assets/Scenes.
    ScriptedRun(const std::string& sceneFile, const std::string& scriptFile, uint64_t seed = 1) : scene(seed) {
        for (auto& e : isles::LoadSceneFile(scene, kScenes + sceneFile)) ADD_FAILURE() << e;
        for (auto& e : script.LoadFile(kScenes + scriptFile)) ADD_FAILURE() << e;
    }
    void Step() {
        script.Apply(scene, frame / 60.0);
        scene.Tick(1.0f / 60);
        ++frame;
    }
    void RunUntil(double seconds) {
        while (frame < static_cast<int>(seconds * 60 + 0.5)) Step();
    }
    // Steps until `done` holds (or `limit` seconds); returns the game time it took.
    double RunUntil(const std::function<bool()>& done, double limit) {
        while (!done() && frame < static_cast<int>(limit * 60 + 0.5)) Step();
        return scene.GetTime().time;
    }
    double Now() const { return frame / 60.0; }
    // The component of a type on the first live object of a name.
    template <class T>
    T& On(const char* name) {
        isles::GameObject* go = scene.FindByName(name);
        EXPECT_TRUE(go) << name;
        return *go->GetComponent<T>();
    }
    int Held(ResourceType type) { return isles::FindObjectOfType<ResourceSystem>(scene)->GetResourceAmount(type); }
};
