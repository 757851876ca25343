#pragma once
// The field list of a scene file's "settings": the loader reads it like a component's, so a
// wrong type, a value out of its range or an unknown key is reported with its path. The systems
// that use a section (physics, navigation, the window's look) read the checked JSON and keep
// their own defaults; the ones here are theirs, for the record.
#include "platform/core/Reflect.h"

namespace isles {

struct PhysicsSettingsFields {
    Vec3 gravity{0, -9.81f, 0};
    float fixedTimestep = 0.02f;  // overrides the scene's fixedDeltaTime for the physics steps
    int maxStepsPerFrame = 8;
    bool queriesHitTriggers = false;

    void Reflect(Archive& ar) {
        Field(ar, "gravity", gravity);
        // A step much shorter than a millisecond would run thousands of steps a frame.
        Field(ar, "fixedTimestep", fixedTimestep, Range{0.001, 1});
        Field(ar, "maxStepsPerFrame", maxStepsPerFrame, Range{1, 100});
        Field(ar, "queriesHitTriggers", queriesHitTriggers);
    }
};

struct NavigationSettingsFields {
    float agentRadius = 0.5f, agentHeight = 2.0f, agentMaxSlope = 45.0f, agentMaxClimb = 0.4f;
    float cellSize = 0.25f, cellHeight = 0.1f;
    int tileSize = 48, maxAgents = 256, maxObstacles = 1024;

    void Reflect(Archive& ar) {
        Field(ar, "agentRadius", agentRadius, Range{0.01, 50});
        Field(ar, "agentHeight", agentHeight, Range{0.01, 100});
        Field(ar, "agentMaxSlope", agentMaxSlope, Range{0.1, 90});
        Field(ar, "agentMaxClimb", agentMaxClimb, Range{0.01, 100});
        // Finer cells than 5 cm make grids of billions of cells on an island chain.
        Field(ar, "cellSize", cellSize, Range{0.05, 10});
        Field(ar, "cellHeight", cellHeight, Range{0.02, 10});
        Field(ar, "tileSize", tileSize, Range{8, 1024});
        Field(ar, "maxAgents", maxAgents, Range{1, 1024});
        Field(ar, "maxObstacles", maxObstacles, Range{1, 16384});
    }
};

struct SceneSettings {
    float fixedDeltaTime = 0.02f;
    PhysicsSettingsFields physics;
    NavigationSettingsFields navigation;
    Color backgroundColor{0.53f, 0.76f, 0.92f, 1};
    Vec3 sunDirection{0.35f, -1.0f, 0.55f};
    float ambientLight = 0.5f;

    void Reflect(Archive& ar) {
        Field(ar, "fixedDeltaTime", fixedDeltaTime, Range{0.001, 1});
        Field(ar, "physics", physics);
        Field(ar, "navigation", navigation);
        Field(ar, "backgroundColor", backgroundColor);
        Field(ar, "sunDirection", sunDirection);
        Field(ar, "ambientLight", ambientLight, Range{0, 1});
    }
};

}  // namespace isles
