#pragma once
// A shipped scene (or a test fixture) played with its input script the way `isles --headless
// --input` plays it: 60 frames a second, the script applied at the start of each frame, a fixed seed.
#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "ResourceSystem.h"
#include "platform/core/SceneContext.h"
#include "platform/scene/InputScript.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneFile.h"
#include "Lookup.h"
#include "ShippedScenes.h"

inline const std::string kFixtures = std::string(ISLES_SOURCE_DIR) + "/tests/fixtures/";

struct ScriptedRun {
    isles::Scene scene;
    isles::InputScript script;
    int frame = 0;

    // File names are relative to `dir`; an empty script name plays without input.
    ScriptedRun(const std::string& sceneFile, const std::string& scriptFile, uint64_t seed = 1,
                const std::string& dir = kScenes)
        : scene(seed) {
        for (auto& e : isles::LoadSceneFile(scene, dir + sceneFile)) ADD_FAILURE() << e;
        if (!scriptFile.empty())
            for (auto& e : script.LoadFile(dir + scriptFile)) ADD_FAILURE() << e;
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
    // The component of a type on the first live object of a name; a missing one fails the
    // calling test alone (Lookup.h).
    template <class T>
    T& On(const char* name) { return lookup::ComponentOn<T>(scene, name); }
    int Held(ResourceType type) { return lookup::TheOne<ResourceSystem>(scene).GetResourceAmount(type); }
};
