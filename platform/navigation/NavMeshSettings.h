#pragma once
// The navmesh tuning a scene file gives under "settings.navigation", as a field list: the loader
// checks types and ranges, the navigation world reads the record. The defaults here are its.
#include "platform/core/Reflect.h"

namespace isles {

struct NavMeshSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxSlope = 45.0f;  // degrees
    float agentMaxClimb = 0.4f;
    float cellSize = 0.25f;
    float cellHeight = 0.1f;      // agent heights come in these steps
    int tileSize = 48;            // cells
    int maxAgents = 256;
    int maxObstacles = 1024;

    void Reflect(Archive& ar) {
        Field(ar, "agentRadius", agentRadius, Range{0.01, 50});
        Field(ar, "agentHeight", agentHeight, Range{0.01, 100});
        Field(ar, "agentMaxSlope", agentMaxSlope, Range{0.1, 90});
        Field(ar, "agentMaxClimb", agentMaxClimb, Range{0.01, 100});
        // Finer cells than 5 cm make grids of billions of cells on an island chain.
        Field(ar, "cellSize", cellSize, Range{0.05, 10});
        Field(ar, "cellHeight", cellHeight, Range{0.02, 10});
        Field(ar, "tileSize", tileSize, Range{8, 1024});
        // The crowd and the tile cache allocate these up front.
        Field(ar, "maxAgents", maxAgents, Range{1, 1024});
        Field(ar, "maxObstacles", maxObstacles, Range{1, 16384});
    }
};

}  // namespace isles
