#pragma once
// Internal to platform/navigation: the Recast/Detour side. Never include this from a public header.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/util/Math.h"

namespace isles {
class NavMeshAgent;
class NavMeshObstacle;
}

namespace isles::nav_detail {

struct AgentState {
    NavMeshAgent* agent = nullptr;
    uint64_t sequence = 0;
    int crowdIndex = -1;
    Vec3 velocity{};
    Vec3 lastWritten{};
    Vec3 requested{};
    bool hasRequest = false;
    bool warnedOff = false;
};

struct ObstacleState {
    NavMeshObstacle* obstacle = nullptr;
    std::vector<dtObstacleRef> refs;  // a turned box is carved as several boxes
    uint64_t seenVersion = 0;
    Vec3 carvedAt{};
    float carvedYaw = 0;
};

// Triangles to build from, each walkable or only blocking.
struct TriangleSoup {
    std::vector<float> vertices;  // x, y, z
    std::vector<int> indices;     // three a triangle
    std::vector<unsigned char> walkable;  // one a triangle
};

struct DetourDeleter {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
    void operator()(dtTileCache* p) const { dtFreeTileCache(p); }
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

// The built navmesh and the tile cache that carves obstacles into it.
struct NavMeshData {
    std::unique_ptr<dtTileCacheAlloc> alloc;
    std::unique_ptr<dtTileCacheCompressor> compressor;
    std::unique_ptr<dtTileCacheMeshProcess> meshProcess;
    std::unique_ptr<dtTileCache, DetourDeleter> tileCache;
    std::unique_ptr<dtNavMesh, DetourDeleter> navMesh;
    std::unique_ptr<dtNavMeshQuery, DetourDeleter> query;
};

// Builds a tiled navmesh with a tile cache (NavMeshBuilder.cpp). False when there is nothing to
// build from or a library call fails.
bool BuildNavMesh(const NavMeshSettings& settings, const TriangleSoup& soup, NavMeshData& out);

}  // namespace isles::nav_detail
